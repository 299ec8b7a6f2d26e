#include "toolkit.h"

namespace glui_detail {

Toolkit &toolkit() {
  static Toolkit state;
  return state;
}

Panel *panelOfWindow(int window) {
  for (const auto &panel : toolkit().panels)
    if (panel->window() == window) return panel.get();
  return nullptr;
}

int bottomPanelsHeight(int window) {
  int height = 0;
  for (const auto &panel : toolkit().panels)
    if (panel->parentWindow() == window) height += panel->height();
  return height;
}

}  // namespace glui_detail
