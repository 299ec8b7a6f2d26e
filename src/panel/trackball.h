// The rotation ball's behaviour without any drawing, pure math with no GL, so that it can be
// tested without a display.
//
// The arcball: pointer positions over a disc are lifted onto a virtual unit sphere, and the
// turn between two lifted points is the rotation that carries the first onto the second, so
// the sphere's surface follows the pointer (quaternions throughout).
//
// The trackball: the accumulated rotation, the drag that turns it, and the spin that a
// release in motion leaves behind. Times are passed in (milliseconds) so that the behaviour
// can be exercised without a clock.
#pragma once

namespace glui_detail {

struct Vec3 {
  double x = 0.0, y = 0.0, z = 0.0;
};

// w + xi + yj + zk; a unit quaternion is a rotation.
struct Quaternion {
  double w = 1.0, x = 0.0, y = 0.0, z = 0.0;
};

// The disc on screen that stands for the sphere: centre and radius in window pixels,
// y growing downwards as GLUT reports pointer positions.
struct Disc {
  double centreX = 0.0, centreY = 0.0, radius = 1.0;
};

// The point of the unit sphere under the pointer (y up, z towards the viewer). Outside
// the disc the pointer is taken to the sphere's rim, so a drag there rolls the ball about
// the line of sight.
Vec3 pointOnSphere(const Disc &disc, double pointerX, double pointerY);

// The shortest rotation that carries unit vector `from` onto unit vector `to`.
Quaternion arcBetween(const Vec3 &from, const Vec3 &to);

// `first`, then `second`.
Quaternion followedBy(const Quaternion &first, const Quaternion &second);

// Back onto the unit sphere of quaternions, so that rounding never lets the matrix
// drift away from a pure rotation; a degenerate quaternion becomes the identity.
Quaternion normalised(const Quaternion &q);

// The same axis, `factor` times the angle.
Quaternion scaledTurn(const Quaternion &q, double factor);

// The angle of the turn, in radians, 0 to pi.
double turnAngle(const Quaternion &q);

// The rotation as a 4 x 4 matrix, column-major as glMultMatrixf takes it.
void toColumnMajor(const Quaternion &q, float matrix[16]);

// The rotation that the upper-left 3 x 3 block of a column-major matrix holds; the
// identity when that block is too far from a rotation to read one from it.
Quaternion fromColumnMajor(const float matrix[16]);

// A release counts as "in motion" when the last pointer move was at most this long ago, or
// when no idle pass has run since it: the event loop then handled the move and the release
// in one go, however late it got to them on a busy machine.
constexpr int stillAfterMs = 100;

// A damped spin ends once its step has shrunk below this angle (radians).
constexpr double smallestSpinStep = 1e-6;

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
