// Where the viewer's frame puts scene points on the screen, computed in this process with
// the frame's own matrices: the scene library's display() runs in a small GL window of the
// test's own, with the view state set as the viewer's should be, and gluProject maps the
// points through the matrices it leaves and the viewport the viewer's reshape should set.
#pragma once

namespace viewer_test {

// The main window's size, the panel's height and the Zoom value.
struct View {
  int width = 500, height = 500, panelHeight = 0;
  float zoom = 0.0f;
};

// Window coordinates from the top-left corner, in pixels (continuous: pixel (i, j) covers
// [i, i+1) × [j, j+1)).
struct ScreenPoint {
  double x = 0, y = 0;
};

ScreenPoint project(const View &view, double x, double y, double z);

}  // namespace viewer_test
