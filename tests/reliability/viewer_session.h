// The real viewer as the reliability checks drive it: its windows and controls found on the
// X server, a flick of the ball, its resident memory, and the figures that the preloaded
// GL probe (gl_probe.c) reports about its frames.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "e2e.h"

namespace reliability {

// The panel's two controls, in the panel's own coordinates.
struct Controls {
  e2e::Rect ball, zoom;
};

// Found on a screenshot of the panel: the first two blocks of columns that differ from its
// background above the label line, left to right (the bevelled edge left out).
std::optional<Controls> findControls(const e2e::Image &panel);

struct ViewerWindows {
  e2e::WindowId main = 0, panel = 0;
  e2e::Rect mainRect, panelRect;  // root coordinates, as found at start
  Controls controls;
  int sceneRows() const { return panelRect.y - mainRect.y; }
  int ballX() const { return panelRect.x + controls.ball.x + controls.ball.width / 2; }
  int ballY() const { return panelRect.y + controls.ball.y + controls.ball.height / 2; }
};

// Waits for the window titled `title`, its one subwindow (the panel) and both controls.
std::optional<ViewerWindows> waitForViewer(const std::string &title,
                                           e2e::Millis bound = e2e::kWaitBound);

// A quick drag across the ball, released while still moving: the ball keeps spinning.
void flick(const ViewerWindows &viewer);
// Flicks the ball until the scene keeps changing, at most three times: a machine under load
// may handle the release so long after the last move that the toolkit takes the pointer as
// held still, and then leaves the ball at rest. True once the scene spins.
bool startSpin(const ViewerWindows &viewer);
// A left press and a release held still on the panel's background: any spin stops.
void stopSpin(const ViewerWindows &viewer);

// True when the first `rows` rows of both screenshots are the same.
bool sameRows(const e2e::Image &a, const e2e::Image &b, int rows);

// Waits until the scene (the rows above the panel) changes twice in a row: still drawing.
bool sceneKeepsChanging(const ViewerWindows &viewer);

// VmRSS of a process in KiB, or -1 if it has ended.
long residentKiB(int pid);

// What gl_probe last wrote (see its header comment).
struct ProbeReport {
  struct Drawable {
    unsigned long id = 0, frames = 0, errors = 0;
    int viewport[4] = {0, 0, 0, 0};
    double projection0 = 0, projection5 = 0;
  };
  std::vector<Drawable> drawables;
  unsigned long frames = 0, errors = 0;
  unsigned firstError = 0;
  const Drawable *of(e2e::WindowId window) const;
};
std::optional<ProbeReport> readProbeReport(const std::string &path);

// A folder holding copies of the viewer's two textures; removed with everything in it.
class RunFolder {
public:
  RunFolder();
  ~RunFolder();
  RunFolder(const RunFolder &) = delete;
  RunFolder &operator=(const RunFolder &) = delete;
  const std::string &path() const { return path_; }
  std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

}  // namespace reliability
