// What the panel asks of each of its controls. Every control has the same shape: pointer
// input changes its state, the state is written to the live variable, and drawing only
// shows the state.
#pragma once

#include <string>
#include <utility>

#include "drag_value.h"
#include "rect.h"

namespace glui_detail {

// What a control's drawing needs to know besides its own state.
struct DrawContext {
  bool pressed = false;   // a drag of it is going on
  bool focused = false;   // it has the panel's keyboard focus
  int windowHeight = 0;   // of the panel window, to turn its rectangles into GL's terms
};

class Control {
public:
  Control(std::string label, int id, void (*callback)(int))
      : label_(std::move(label)), id_(id), callback_(callback) {}
  virtual ~Control() = default;
  Control(const Control &) = delete;
  Control &operator=(const Control &) = delete;

  const std::string &label() const { return label_; }
  const Rect &bounds() const { return bounds_; }
  void place(const Rect &bounds) { bounds_ = bounds; }

  // A left-button drag: pointer positions in the panel window's pixels.
  virtual void press(int x, int y, Modifiers held) = 0;
  virtual bool drag(int x, int y) = 0;  // true when the live variable changed
  virtual void release() = 0;
  // An idle pass ran while this control held the drag.
  virtual void idlePassedDuringDrag() {}

  // Idle processing, for a control that keeps moving by itself.
  virtual bool wantsIdle() const { return false; }
  virtual bool idleStep() { return false; }  // true when the live variable changed
  // Any motion of its own ends: a press in the panel, or the focus moving away.
  virtual void stopMotion() {}

  // Whether the control shows its value, so that a new value needs a redraw.
  virtual bool showsValue() const = 0;
  virtual void draw(const DrawContext &context) const = 0;

  // The user's callback, after each change of the live variable.
  void notifyChanged() const {
    if (callback_ != nullptr) callback_(id_);
  }

private:
  std::string label_;
  int id_;
  void (*callback_)(int);
  Rect bounds_;
};

}  // namespace glui_detail
