// The rotation ball's behaviour without any drawing: the accumulated rotation, the drag
// that turns it, and the spin that a release in motion leaves behind. Times are passed
// in (milliseconds) so that the behaviour can be exercised without a clock.
#pragma once

#include "arcball.h"

namespace glui_detail {

// A release counts as "in motion" when the last pointer move was at most this long ago, or
// when no idle pass has run since it: the event loop then handled the move and the release
// in one go, however late it got to them on a busy machine.
constexpr int kStillAfterMs = 100;

// A damped spin ends once its step has shrunk below this angle (radians).
constexpr double kSmallestSpinStep = 1e-6;

class Trackball {
public:
  explicit Trackball(const Quaternion &start = Quaternion{}) : rotation_(normalised(start)) {}

  // Starts a drag over `disc` at the pointer; stops any spin.
  void press(const Disc &disc, double pointerX, double pointerY);
  // Turns by the arc from the previous pointer position; true when the rotation changed.
  bool move(double pointerX, double pointerY, int timeMs);
  // Ends the drag; spins on when the pointer was still moving and `spinFactor` allows.
  void release(int timeMs, float spinFactor);
  // A pass of the idle handler has run: a pointer that makes no move before the next pass
  // is being held still.
  void idlePassed() { movedSinceIdlePass_ = false; }

  // One idle pass of a spin: the last step again, scaled by the spin factor; true when
  // the rotation changed.
  bool spinStep();
  void stop() { spinning_ = false; }

  bool spinning() const { return spinning_; }
  const Quaternion &rotation() const { return rotation_; }

private:
  void turnBy(const Quaternion &step);

  Quaternion rotation_;
  Disc disc_;
  Vec3 lastPoint_;
  double lastPointerX_ = 0.0, lastPointerY_ = 0.0;
  Quaternion lastStep_;
  int lastMoveMs_ = 0;
  bool movedSincePress_ = false;
  bool movedSinceIdlePass_ = false;
  bool spinning_ = false;
  double spinFactor_ = 0.0;
};

}  // namespace glui_detail
