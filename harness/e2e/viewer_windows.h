// The running viewer as the end-to-end tests, the reliability runs, the benchmarks and the
// frame walkthrough find it on the X server: its main window, the panel (its one subwindow)
// and the panel's two controls, located on a screenshot rather than assumed, so that a
// layout change in the toolkit moves their presses along with the controls.
#pragma once

#include <optional>
#include <string>

#include "e2e.h"

namespace e2e {

// The ball and the Zoom control, in the panel's own coordinates.
struct PanelControls {
  Rect ball, zoom;
};

// Found on a screenshot of the panel: the first two blocks of columns that differ from its
// background above the label line, left to right (the bevelled edge left out). Nothing while
// the panel is too small to hold them, as it may be just after it is mapped.
std::optional<PanelControls> findControls(const Image &panel);

// Wine 8 does not show a GL child window in its parent: it draws the panel into a window of
// its own parked off the screen (parkedWindows), and the main window's X window keeps
// the panel's place black. Input still goes by the main window's area, so the panel is worked
// where the viewer places it, along the main window's bottom, and read from the parked window.
struct ViewerWindows {
  WindowId main = 0, panel = 0;  // panel: the X window that holds the panel's pixels
  Rect mainRect, panelRect;      // root coordinates when found; the panel's input area
  PanelControls controls;
  bool panelParked = false;

  int sceneRows() const { return panelRect.y - mainRect.y; }
  // Root coordinates of the controls' centres.
  int ballX() const { return panelRect.x + controls.ball.x + controls.ball.width / 2; }
  int ballY() const { return panelRect.y + controls.ball.y + controls.ball.height / 2; }
  int zoomX() const { return panelRect.x + controls.zoom.x + controls.zoom.width / 2; }
  int zoomY() const { return panelRect.y + controls.zoom.y + controls.zoom.height / 2; }
  // A point of the panel's background: right of both controls, clear of the panel's edge.
  int panelBackgroundX() const;
  int panelBackgroundY() const { return panelRect.y + panelRect.height / 2; }
};

// The panel's pixels, from the screen or, when parked, from its own window.
Image panelPicture(const ViewerWindows &viewer);

// Waits for the window titled `title`, its one subwindow (the panel) and both controls.
// The panel may be mapped before it has its final size; it has it once it shows its controls.
std::optional<ViewerWindows> waitForViewer(const std::string &title, Millis bound = kWaitBound);

// Waits until the scene (the rows above the panel) has changed `changes` times in a row:
// the viewer is still drawing a moving scene.
bool sceneKeepsChanging(const ViewerWindows &viewer, int changes = 2);

// Types Escape over the middle of the scene and waits for the process to end; its wait
// status, or nothing if it still runs after `bound`.
std::optional<int> endWithEscape(const ViewerWindows &viewer, Process &process,
                                 Millis bound = kWaitBound);

}  // namespace e2e
