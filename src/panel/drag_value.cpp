/*
 * Scales a control's speed: 0.5 becomes 50 with Shift, 0.005 with Ctrl.
 */
#include "drag_value.h"

namespace glui_detail {

double stepPerPixel(float speed, Modifiers held) {
  if (held.shift) return speed * 100.0;
  if (held.ctrl) return speed * 0.01;
  return speed;
}

}  // namespace glui_detail
