// Every toolkit call hands the caller back the window that was current when it began;
// this guard does that on every path out of a call.
#pragma once

#include <GL/glut.h>

namespace glui_detail {

class CurrentWindowGuard {
public:
  CurrentWindowGuard() : saved_(glutGetWindow()) {}
  ~CurrentWindowGuard() {
    // Window 0 means none was current; GLUT cannot make "none" current again.
    if (saved_ != 0 && glutGetWindow() != saved_) glutSetWindow(saved_);
  }
  CurrentWindowGuard(const CurrentWindowGuard &) = delete;
  CurrentWindowGuard &operator=(const CurrentWindowGuard &) = delete;

private:
  int saved_;
};

}  // namespace glui_detail
