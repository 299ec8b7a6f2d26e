#include "trackball.h"

namespace glui_detail {

void Trackball::press(const Disc &disc, double pointerX, double pointerY) {
  spinning_ = false;
  disc_ = disc;
  lastPointerX_ = pointerX;
  lastPointerY_ = pointerY;
  lastPoint_ = pointOnSphere(disc_, pointerX, pointerY);
  movedSincePress_ = false;
}

bool Trackball::move(double pointerX, double pointerY, int timeMs) {
  if (pointerX == lastPointerX_ && pointerY == lastPointerY_) return false;
  lastPointerX_ = pointerX;
  lastPointerY_ = pointerY;
  const Vec3 point = pointOnSphere(disc_, pointerX, pointerY);
  const Quaternion step = arcBetween(lastPoint_, point);
  lastPoint_ = point;
  // Along the rim outside the disc two pointer positions can lift to the same point.
  if (turnAngle(step) == 0.0) return false;
  turnBy(step);
  lastStep_ = step;
  lastMoveMs_ = timeMs;
  movedSincePress_ = true;
  movedSinceIdlePass_ = true;
  return true;
}

void Trackball::release(int timeMs, float spinFactor) {
  spinFactor_ = spinFactor;
  const bool inMotion = movedSinceIdlePass_ || timeMs - lastMoveMs_ <= kStillAfterMs;
  spinning_ = spinFactor > 0.0f && movedSincePress_ && inMotion;
}

bool Trackball::spinStep() {
  if (!spinning_) return false;
  if (spinFactor_ != 1.0) {
    lastStep_ = scaledTurn(lastStep_, spinFactor_);
    if (turnAngle(lastStep_) < kSmallestSpinStep) {
      spinning_ = false;
      return false;
    }
  }
  turnBy(lastStep_);
  return true;
}

void Trackball::turnBy(const Quaternion &step) {
  // The step is measured on screen, so it acts after everything turned so far.
  rotation_ = normalised(followedBy(rotation_, step));
}

}  // namespace glui_detail
