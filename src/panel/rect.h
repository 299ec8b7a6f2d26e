#pragma once

namespace glui_detail {

// A rectangle in a panel window's pixels, y growing downwards as GLUT reports pointers.
struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool contains(int px, int py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
  double centreX() const { return x + width / 2.0; }
  double centreY() const { return y + height / 2.0; }
};

}  // namespace glui_detail
