// viewer_controls TITLE [SECONDS]
// On $DISPLAY: waits (30 s by default) for the viewer's window titled TITLE to show its panel
// with both controls, then prints one line, "MAIN BALL_X BALL_Y ZOOM_X ZOOM_Y": the main
// window's id and the root coordinates of the ball's and the Zoom control's centres, found as
// the end-to-end tests find them. Exits 1 if they do not show within the time.
#include <cstdio>
#include <cstdlib>

#include "viewer_windows.h"

int main(int argc, char **argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s TITLE [SECONDS]\n", argv[0]);
    return 2;
  }
  const double seconds = argc == 3 ? std::atof(argv[2]) : 30;
  const std::optional<e2e::ViewerWindows> viewer =
      e2e::waitForViewer(argv[1], e2e::Millis(static_cast<long>(seconds * 1000)));
  if (!viewer) {
    std::fprintf(stderr, "viewer_controls: no window titled '%s' with both controls\n", argv[1]);
    return 1;
  }
  std::printf("%lu %d %d %d %d\n", viewer->main, viewer->ballX(), viewer->ballY(), viewer->zoomX(),
              viewer->zoomY());
  return 0;
}
