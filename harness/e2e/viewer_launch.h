// How the end-to-end tests start the viewer: this build's own program (through the build's
// runner, qemu-user in a cross build for another processor), or another build's viewer that
// the environment names in VIEWER_TESTED_VIEWER, started by the program VIEWER_TESTED_RUNNER
// names (CTest sets both in the configurations that tools/check-windows and tools/check-aarch64
// make: a Windows build's viewer.exe under Wine, an aarch64 build's viewer under qemu-user).
// What the tests see differently of them through X is said here; the tests are the same.
#pragma once

#include <string>
#include <vector>

namespace e2e {

// The viewer the tests start: `ownViewer`, this build's, or the other build's named.
std::string testedViewer(const std::string &ownViewer);

// Whether the tested viewer is a Windows program, which runs under Wine.
bool underWine();
// Whether it is another build's aarch64 Linux program: Mesa's llvmpipe rounds its scene a
// little differently from this build's.
bool aarch64Viewer();

// The command that starts the tested viewer, given as argument 0 its path (testedViewer()) or a
// link to it.
std::vector<std::string> viewerCommand(const std::string &argv0);

// The title of the viewer's window: argument 0 as the program sees it. Under Wine a program
// sees its path as a Windows path, Unix's root being drive Z:.
std::string viewerTitle(const std::string &argv0);

// The same for the tutor: `ownTutor`, this build's, or the other build's tutor beside its viewer
// (tutor.exe beside viewer.exe), as a build and a release lay them out.
std::string testedTutor(const std::string &ownTutor);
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
