#include "trackball.h"

#include <cmath>

namespace glui_detail {
namespace {

double dot(const Vec3 &a, const Vec3 &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 cross(const Vec3 &a, const Vec3 &b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Any unit vector at right angles to unit vector v.
Vec3 perpendicular(const Vec3 &v) {
  const Vec3 other = std::fabs(v.x) < 0.9 ? Vec3{1.0, 0.0, 0.0} : Vec3{0.0, 1.0, 0.0};
  const Vec3 p = cross(v, other);
  const double length = std::sqrt(dot(p, p));
  return {p.x / length, p.y / length, p.z / length};
}

// The same rotation with w >= 0, so that angles come out between 0 and pi.
Quaternion canonical(const Quaternion &q) {
  if (q.w >= 0.0) return q;
  return {-q.w, -q.x, -q.y, -q.z};
}

}  // namespace

Vec3 pointOnSphere(const Disc &disc, double pointerX, double pointerY) {
  const double x = (pointerX - disc.centreX) / disc.radius;
  const double y = (disc.centreY - pointerY) / disc.radius;
  const double squared = x * x + y * y;
  if (squared > 1.0) {
    const double length = std::sqrt(squared);
    return {x / length, y / length, 0.0};
  }
  return {x, y, std::sqrt(1.0 - squared)};
}

Quaternion arcBetween(const Vec3 &from, const Vec3 &to) {
  const double cosine = dot(from, to);
  if (cosine < -1.0 + 1e-12) {
    // Opposite points: every great circle through both is as short; turn half-way round
    // any axis at right angles to them.
    const Vec3 axis = perpendicular(from);
    return {0.0, axis.x, axis.y, axis.z};
  }
  // (1 + cos t, sin t * axis) is the half-angle quaternion, up to its length.
  const Vec3 axis = cross(from, to);
  return normalised({1.0 + cosine, axis.x, axis.y, axis.z});
}

Quaternion followedBy(const Quaternion &first, const Quaternion &second) {
  const Quaternion &a = second;
  const Quaternion &b = first;
  return {
      a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
      a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

Quaternion normalised(const Quaternion &q) {
  const double length = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
  if (!(length > 1e-12) || !std::isfinite(length)) return Quaternion{};
  return {q.w / length, q.x / length, q.y / length, q.z / length};
}

double turnAngle(const Quaternion &q) {
  const Quaternion c = canonical(normalised(q));
  const double halfSine = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
  return 2.0 * std::atan2(halfSine, c.w);
}

Quaternion scaledTurn(const Quaternion &q, double factor) {
  const Quaternion c = canonical(normalised(q));
  const double halfSine = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
  if (halfSine < 1e-15) return Quaternion{};
  const double half = std::atan2(halfSine, c.w) * factor;
  const double s = std::sin(half) / halfSine;
  return {std::cos(half), c.x * s, c.y * s, c.z * s};
}

void toColumnMajor(const Quaternion &q, float matrix[16]) {
  const double w = q.w, x = q.x, y = q.y, z = q.z;
  // r[row][column] of the rotation.
  const double r[3][3] = {
      {1.0 - 2.0 * (y * y + z * z), 2.0 * (x * y - w * z), 2.0 * (x * z + w * y)},
      {2.0 * (x * y + w * z), 1.0 - 2.0 * (x * x + z * z), 2.0 * (y * z - w * x)},
      {2.0 * (x * z - w * y), 2.0 * (y * z + w * x), 1.0 - 2.0 * (x * x + y * y)},
  };
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      double value = row == column ? 1.0 : 0.0;
      if (row < 3 && column < 3) value = r[row][column];
      matrix[column * 4 + row] = static_cast<float>(value);
    }
  }
}

Quaternion fromColumnMajor(const float matrix[16]) {
  double r[3][3];
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) r[row][column] = matrix[column * 4 + row];

  // Only a block whose columns are orthonormal and right-handed is a rotation; anything
  // else (zeros, a scale, a mirror, garbage) has no rotation to take over.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const double product = r[0][i] * r[0][j] + r[1][i] * r[1][j] + r[2][i] * r[2][j];
      if (!(std::fabs(product - (i == j ? 1.0 : 0.0)) < 1e-3)) return Quaternion{};
    }
  }
  const double determinant = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) -
                             r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                             r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
  if (determinant <= 0.0) return Quaternion{};

  // Read the quaternion from the largest of its four components, where the division is
  // best conditioned.
  const double trace = r[0][0] + r[1][1] + r[2][2];
  Quaternion q;
  if (trace > 0.0) {
    const double s = 2.0 * std::sqrt(1.0 + trace);
    q = {0.25 * s, (r[2][1] - r[1][2]) / s, (r[0][2] - r[2][0]) / s, (r[1][0] - r[0][1]) / s};
  } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
    const double s = 2.0 * std::sqrt(1.0 + r[0][0] - r[1][1] - r[2][2]);
    q = {(r[2][1] - r[1][2]) / s, 0.25 * s, (r[0][1] + r[1][0]) / s, (r[0][2] + r[2][0]) / s};
  } else if (r[1][1] > r[2][2]) {
    const double s = 2.0 * std::sqrt(1.0 + r[1][1] - r[0][0] - r[2][2]);
    q = {(r[0][2] - r[2][0]) / s, (r[0][1] + r[1][0]) / s, 0.25 * s, (r[1][2] + r[2][1]) / s};
  } else {
    const double s = 2.0 * std::sqrt(1.0 + r[2][2] - r[0][0] - r[1][1]);
    q = {(r[1][0] - r[0][1]) / s, (r[0][2] + r[2][0]) / s, (r[1][2] + r[2][1]) / s, 0.25 * s};
  }
  return normalised(q);
}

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
  const bool inMotion = movedSinceIdlePass_ || timeMs - lastMoveMs_ <= stillAfterMs;
  spinning_ = spinFactor > 0.0f && movedSincePress_ && inMotion;
}

bool Trackball::spinStep() {
  if (!spinning_) return false;
  if (spinFactor_ != 1.0) {
    lastStep_ = scaledTurn(lastStep_, spinFactor_);
    if (turnAngle(lastStep_) < smallestSpinStep) {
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
