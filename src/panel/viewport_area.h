// The part of a window that the panels docked along its bottom edge leave free, in
// glViewport's terms (origin at the lower-left corner). Pure, no GLUT.
#pragma once

namespace glui_detail {

struct ViewportArea {
  int x = 0, y = 0, width = 0, height = 0;
};

// No result is negative, so the area can always go to glViewport as it is.
ViewportArea freeArea(int windowWidth, int windowHeight, int bottomPanelsHeight);

}  // namespace glui_detail
