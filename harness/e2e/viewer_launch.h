// How the end-to-end tests start the viewer: the Linux build's own program, or, when the
// environment names a Windows build's viewer.exe in VIEWER_WINE_EXE (tools/check-windows has
// CTest set it), that program under Wine. What the tests see differently of the two through X
// is said here; the tests themselves are the same.
#pragma once

#include <string>
#include <vector>

namespace e2e {

bool underWine();

// The command that starts the viewer, given the Linux program's path as argument 0.
std::vector<std::string> viewerCommand(const std::string &argv0);

// The title of the viewer's window: argument 0 as the program sees it. Under Wine a program
// sees its path as a Windows path, Unix's root being drive Z:.
std::string viewerTitle(const std::string &argv0);

// The same for the tutor: the Linux program named, or under Wine the tutor.exe beside the
// Windows build's viewer.exe, as a build and a release lay them out.
std::vector<std::string> tutorCommand(const std::string &argv0);
std::string tutorTitle(const std::string &argv0);

// `text` as the viewer prints it: Windows' C runtime writes each line end as CR LF.
std::string asPrinted(const std::string &text);

// How far right and down of the point asked for with glutInitWindowPosition the viewer's
// drawing area lies. freeglut on Windows puts the window's frame there, and Wine sizes the
// frame with its default metrics (a 4-pixel border, a 19-pixel caption) even where no window
// manager draws one; on X, freeglut puts the drawing area itself there.
struct FrameOffset {
  int left = 0, top = 0;
};
FrameOffset frameOffset();

}  // namespace e2e
