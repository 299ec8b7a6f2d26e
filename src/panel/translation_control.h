// The Zoom control: a box with an up and a down arrow; dragging it up or down moves its
// value by the speed for every pixel of vertical travel.
#pragma once

#include <GL/glui.h>

#include "control.h"

namespace glui_detail {

class TranslationControl final : public Control, public GLUI_Translation {
public:
  // Starts from the value that `liveValue` holds (0 without one); binding writes nothing.
  TranslationControl(std::string label, float *liveValue, int id, void (*callback)(int));

  void press(int x, int y, Modifiers held) override;
  bool drag(int x, int y) override;
  void release() override {}

  // The box looks the same whatever its value.
  bool showsValue() const override { return false; }
  void draw(const DrawContext &context) const override;

private:
  float ownValue_ = 0.0f;
  float *live_;
  float value_;
  DragValue drag_;
};

}  // namespace glui_detail
