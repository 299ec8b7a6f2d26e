/*
 * Works out the area above the docked panels: a window 600 high with 80 docked gives y 80, height
 * 520.
 */
#include "viewport_area.h"

#include <algorithm>

namespace glui_detail {

ViewportArea freeArea(int windowWidth, int windowHeight, int bottomPanelsHeight) {
  ViewportArea area;
  area.x = 0;
  area.y = std::max(bottomPanelsHeight, 0);
  area.width = std::max(windowWidth, 0);
  area.height = std::max(windowHeight - bottomPanelsHeight, 0);
  return area;
}

}  // namespace glui_detail
