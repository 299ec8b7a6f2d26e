// The toolkit's whole state, in one object: the panels in the order of their creation and
// the user's idle function. The public calls of GLUI_Master, of the panel and of its
// controls, and the GLUT callbacks the toolkit installs, are in toolkit.cpp.
#pragma once

#include <memory>
#include <vector>

#include "platform/glut.h"

#include "panel.h"

namespace glui_detail {

struct Toolkit {
  std::vector<std::unique_ptr<Panel>> panels;
  void (*userIdle)() = nullptr;
  // Display passes of all panels; the tests read it to check that the panel draws only
  // when what it shows has changed.
  unsigned long panelRedraws = 0;
};

Toolkit &toolkit();

// The panel's callbacks, on the current window, which must be a panel's.
void installPanelCallbacks();

// The toolkit's idle handler: each panel's idle pass in the order of creation, then the
// user's idle function. The window current at the end is whichever was made so last.
void onIdle();

// Every toolkit call hands the caller back the window that was current when it began;
// this guard does that on every path out of a call.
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
