// The rotation ball: a trackball over a lit, patterned sphere, bound to 16 floats that
// always hold its rotation as a column-major matrix.
#pragma once

#include <GL/glui.h>

#include "control.h"
#include "trackball.h"

namespace glui_detail {

class RotationControl final : public Control, public GLUI_Rotation {
public:
  // Takes the rotation that `liveMatrix` holds (if it holds one) as the ball's own and
  // writes it back as a pure rotation. Without a live variable the ball keeps its own.
  RotationControl(std::string label, float *liveMatrix, int id, void (*callback)(int));

  void press(int x, int y, Modifiers held) override;
  bool drag(int x, int y) override;
  void release() override;
  void idlePassedDuringDrag() override { trackball_.idlePassed(); }

  bool wantsIdle() const override { return trackball_.spinning(); }
  bool idleStep() override;
  void stopMotion() override { trackball_.stop(); }

  bool showsValue() const override { return true; }
  void draw(const DrawContext &context) const override;

private:
  void writeLiveVariable();
  void drawSphere() const;

  float ownMatrix_[16] = {};
  float *live_;
  Trackball trackball_;
  // The sphere's display list in the panel's GL context, where alone the ball is drawn;
  // 0 until the first drawing compiles it.
  mutable GLuint sphereList_ = 0;
};

}  // namespace glui_detail
