// The value of a translation control during a drag: the value at the press plus a fixed
// step for every pixel that the pointer stands above the press point. Only vertical
// travel counts. Pure, no GLUT.
#pragma once

namespace glui_detail {

// Which modifier keys were held at the press.
struct Modifiers {
  bool shift = false;
  bool ctrl = false;
};

// Shift makes each pixel worth 100 steps, Ctrl (without Shift) a hundredth of one.
double stepPerPixel(float speed, Modifiers held);

class DragValue {
public:
  DragValue() = default;
  DragValue(float valueAtPress, int pressY, double step)
      : valueAtPress_(valueAtPress), pressY_(pressY), step_(step) {}

  // The value with the pointer at height `pointerY` (window pixels, y growing downwards).
  float valueAt(int pointerY) const {
    return static_cast<float>(valueAtPress_ + step_ * static_cast<double>(pressY_ - pointerY));
  }

private:
  float valueAtPress_ = 0.0f;
  int pressY_ = 0;
  double step_ = 0.0;
};

}  // namespace glui_detail
