// The toolkit's whole state, in one object: the panels in the order of their creation
// and the user's idle function.
#pragma once

#include <memory>
#include <vector>

#include "panel.h"

namespace glui_detail {

struct Toolkit {
  std::vector<std::unique_ptr<Panel>> panels;
  void (*userIdle)() = nullptr;
  unsigned long panelRedraws = 0;  // display passes of all panels, for measurements
};

Toolkit &toolkit();

// The panel whose window is `window`, or nullptr.
Panel *panelOfWindow(int window);

// Sum of the heights of the panels docked along the bottom of `window`.
int bottomPanelsHeight(int window);

}  // namespace glui_detail
