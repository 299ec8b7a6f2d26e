// The real viewer as the reliability checks drive it (its windows and controls as
// viewer_windows.h finds them): a flick of the ball, its resident memory, and the figures
// that the preloaded swap hook (harness/hooks/swap_hook/gl_error_probe.cpp) reports about its frames.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "e2e.h"
#include "temp_folder.h"
#include "viewer_windows.h"

namespace reliability {

// A quick drag across the ball, released while still moving: the ball keeps spinning.
void flick(const viewer_test::ViewerWindows &viewer);
// Flicks the ball until the scene keeps changing, at most three times: a machine under load
// may handle the release so long after the last move that the toolkit takes the pointer as
// held still, and then leaves the ball at rest. True once the scene spins.
bool startSpin(const viewer_test::ViewerWindows &viewer);
// A left press and a release held still on the panel's background: any spin stops.
void stopSpin(const viewer_test::ViewerWindows &viewer);

// VmRSS of a process in KiB, or -1 if it has ended.
long residentKiB(int pid);

// What the swap hook last wrote in its gl-errors mode (see gl_error_probe.cpp).
struct ProbeReport {
  struct Drawable {
    unsigned long id = 0, frames = 0, errors = 0;
    int viewport[4] = {0, 0, 0, 0};
    double projection0 = 0, projection5 = 0;
  };
  std::vector<Drawable> drawables;
  unsigned long frames = 0, errors = 0;
  unsigned firstError = 0;
  long heapKiB = -1;  // the heap the viewer holds; -1 where the hook cannot read it
  const Drawable *of(e2e::WindowId window) const;
};
std::optional<ProbeReport> readProbeReport(const std::string &path);

// A folder holding copies of the viewer's two textures; removed with everything in it.
class RunFolder : public TempFolder {
public:
  RunFolder();
};

}  // namespace reliability
