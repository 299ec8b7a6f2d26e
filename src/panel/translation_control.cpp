/*
 * Turns vertical pointer travel into a new value and paints the box. A press anchors a DragValue
 * at the current value and pointer row. Each drag asks that anchor for the value at the new row
 * and passes a changed one to store(); the painting never reads the value.
 */
#include <cmath>

#include "controls.h"

namespace glui_detail {
namespace {

constexpr float arrowColour[3] = {0.15f, 0.15f, 0.15f};

}  // namespace

// A NaN or infinity in the live variable starts the control at 0, since a drag starting from one
// could never reach a finite number.
TranslationControl::TranslationControl(std::string label, float *liveValue, int id,
                                       GLUI_Update_CB callback)
    : Control(std::move(label), liveValue, 1, id, callback),
      value_(std::isfinite(*liveVariable()) ? *liveVariable() : 0.0f) {}

void TranslationControl::press(int, int y, Modifiers held) {
  drag_ = DragValue(value_, y, stepPerPixel(speed_, held));
}

void TranslationControl::drag(int, int y) {
  const float value = drag_.valueAt(y);
  // Sideways travel leaves y, and so the value, as it was; nothing is stored then.
  if (value == value_) return;
  value_ = value;
  store(&value_);
}

void TranslationControl::draw(const DrawContext &context) const {
  const Rect &r = bounds();
  fillRect(r, colours::panel);
  drawBevel(r, context.pressed ? Relief::sunken : Relief::raised);
  if (context.focused) drawFocusFrame(r);

  // Two arrows, one in each half of the box, pointing away from the middle.
  const int arrowWidth = r.width / 2;
  const int arrowHeight = r.height / 4;
  const int left = r.x + (r.width - arrowWidth) / 2;
  const int shift = context.pressed ? 1 : 0;  // a pressed box's face sinks by a pixel
  const int middle = r.y + r.height / 2;
  drawArrow({left + shift, middle - 4 - arrowHeight + shift, arrowWidth, arrowHeight}, true,
            arrowColour);
  drawArrow({left + shift, middle + 4 + shift, arrowWidth, arrowHeight}, false, arrowColour);
}

}  // namespace glui_detail
