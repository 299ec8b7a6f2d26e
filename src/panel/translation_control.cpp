#include "translation_control.h"

#include <cmath>

#include "drawing.h"

namespace glui_detail {
namespace {

constexpr float kArrow[3] = {0.15f, 0.15f, 0.15f};

}  // namespace

TranslationControl::TranslationControl(std::string label, float *liveValue, int id,
                                       void (*callback)(int))
    : Control(std::move(label), id, callback),
      live_(liveValue != nullptr ? liveValue : &ownValue_),
      value_(std::isfinite(*live_) ? *live_ : 0.0f) {}

void TranslationControl::press(int, int y, Modifiers held) {
  drag_ = DragValue(value_, y, stepPerPixel(speed_, held));
}

bool TranslationControl::drag(int, int y) {
  const float value = drag_.valueAt(y);
  if (value == value_) return false;
  value_ = value;
  *live_ = value_;
  notifyChanged();
  return true;
}

void TranslationControl::draw(const DrawContext &context) const {
  const Rect &r = bounds();
  fillRect(r, colours::kPanel);
  drawBevel(r, context.pressed ? Relief::sunken : Relief::raised);
  if (context.focused) drawFocusFrame(r);

  // Two arrows, one in each half of the box, pointing away from the middle.
  const int arrowWidth = r.width / 2;
  const int arrowHeight = r.height / 4;
  const int left = r.x + (r.width - arrowWidth) / 2;
  const int shift = context.pressed ? 1 : 0;  // a pressed box's face sinks by a pixel
  const int middle = r.y + r.height / 2;
  drawArrow({left + shift, middle - 4 - arrowHeight + shift, arrowWidth, arrowHeight}, true, kArrow);
  drawArrow({left + shift, middle + 4 + shift, arrowWidth, arrowHeight}, false, kArrow);
}

}  // namespace glui_detail

void GLUI_Translation::set_speed(float speed) {
  // A speed that is not a number would turn every later value into one.
  if (std::isfinite(speed)) speed_ = speed;
}
