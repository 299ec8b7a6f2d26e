// The panel's controls. Every control has one shape: pointer input changes its state, and
// each new value goes through the base's one step that stores it in the live variable and
// tells whoever must know; drawing only shows the state.
#pragma once

#include <GL/glui.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "drawing.h"
#include "trackball.h"

namespace glui_detail {

class Control;

// Which modifier keys were held at the press.
struct Modifiers {
  bool shift = false;
  bool ctrl = false;
};

// What a control's drawing needs to know besides its own state.
struct DrawContext {
  bool pressed = false;  // a drag of it is going on
  bool focused = false;  // it has the panel's keyboard focus
  int windowHeight = 0;  // of the panel window, to turn its rectangles into GL's terms
};

// Who must know of each new value besides the user's callback: the panel that holds the
// control, which redraws whatever shows the value.
class ChangeListener {
public:
  virtual void valueChanged(const Control &control) = 0;

protected:
  ~ChangeListener() = default;
};

class Control {
public:
  virtual ~Control() = default;
  Control(const Control &) = delete;
  Control &operator=(const Control &) = delete;

  const std::string &label() const { return label_; }
  const Rect &bounds() const { return bounds_; }
  void place(const Rect &bounds) { bounds_ = bounds; }
  // From now on `listener` hears of every new value.
  void reportTo(ChangeListener &listener) { listener_ = &listener; }

  // A left-button drag: pointer positions in the panel window's pixels.
  virtual void press(int x, int y, Modifiers held) = 0;
  virtual void drag(int x, int y) = 0;
  virtual void release() = 0;

  // One pass of the idle handler while the control has the panel's focus, for a control
  // that moves by itself.
  virtual void idle() {}
  // Any motion of its own ends: a press in the panel, or the focus moving away.
  virtual void stop() {}

  // Whether the control shows its value, so that a new value needs a redraw.
  virtual bool showsValue() const = 0;
  virtual void draw(const DrawContext &context) const = 0;

protected:
  // `liveVariable` holds `size` floats; without one the control keeps a variable of its own.
  Control(std::string label, float *liveVariable, int size, int id, GLUI_Update_CB callback)
      : label_(std::move(label)),
        ownVariable_(liveVariable != nullptr ? 0 : size, 0.0f),
        live_(liveVariable != nullptr ? liveVariable : ownVariable_.data()),
        size_(size),
        id_(id),
        callback_(callback) {}

  const float *liveVariable() const { return live_; }

  // The one way a value leaves the control: into the live variable, then to the listener,
  // then to the user's callback.
  void store(const float *value) {
    std::copy(value, value + size_, live_);
    if (listener_ != nullptr) listener_->valueChanged(*this);
    if (callback_ != nullptr) callback_(id_);
  }

private:
  std::string label_;
  std::vector<float> ownVariable_;
  float *live_;
  int size_;
  int id_;
  GLUI_Update_CB callback_;
  Rect bounds_;
  ChangeListener *listener_ = nullptr;
};

// The rotation ball: a trackball over a lit, patterned sphere, bound to 16 floats that
// always hold its rotation as a column-major matrix.
class RotationControl final : public Control, public GLUI_Rotation {
public:
  // Takes the rotation that `liveMatrix` holds (if it holds one) as the ball's own and
  // writes it back as a pure rotation. Without a live variable the ball keeps its own.
  RotationControl(std::string label, float *liveMatrix, int id, GLUI_Update_CB callback);

  void press(int x, int y, Modifiers held) override;
  void drag(int x, int y) override;
  void release() override;
  void idle() override;
  void stop() override { trackball_.stop(); }

  bool showsValue() const override { return true; }
  void draw(const DrawContext &context) const override;

private:
  void storeRotation();
  void drawSphere() const;

  Trackball trackball_;
  // The sphere's display list in the panel's GL context, where alone the ball is drawn;
  // 0 until the first drawing compiles it.
  mutable GLuint sphereList_ = 0;
};

// Shift makes each pixel of a Zoom drag worth 100 steps, Ctrl (without Shift) a hundredth
// of one.
inline double stepPerPixel(float speed, Modifiers held) {
  if (held.shift) return speed * 100.0;
  if (held.ctrl) return speed * 0.01;
  return speed;
}

// The Zoom's value during a drag: the value at the press plus a fixed step for every pixel
// that the pointer stands above the press point. Only vertical travel counts.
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

// The Zoom control: a box with an up and a down arrow; dragging it up or down moves its
// value by the speed for every pixel of vertical travel.
class TranslationControl final : public Control, public GLUI_Translation {
public:
  // Starts from the value that `liveValue` holds (0 without one); binding writes nothing.
  TranslationControl(std::string label, float *liveValue, int id, GLUI_Update_CB callback);

  void press(int x, int y, Modifiers held) override;
  void drag(int x, int y) override;
  void release() override {}

  // The box looks the same whatever its value.
  bool showsValue() const override { return false; }
  void draw(const DrawContext &context) const override;

private:
  float value_;
  DragValue drag_;
};

}  // namespace glui_detail
