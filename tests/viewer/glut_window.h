// A real GLUT window on the test's X server whose context is current, so that the viewer's
// callbacks can be called directly and the GL state they leave can be queried.
#pragma once

#include <functional>

namespace viewer_test {

// Initialises GLUT the first time, opens an RGB, double-buffered window with a depth buffer
// (as the viewer's) and makes it current; its display callback is the viewer's frame.
int openGlutWindow(int width, int height, int x = 0, int y = 0);

// Runs GLUT's event processing until `condition` holds; false if it did not within the bound.
bool processEventsUntil(const std::function<bool()> &condition);

}  // namespace viewer_test
