/*
 * Turns pointer positions into a rotation matrix through functions that keep no state, so the
 * caller carries the running quaternion. Two lifted points give a step, each step is multiplied
 * onto the rotation before it, and the matrix is built from the result.
 */
#include "worked_drag.h"

#include <cmath>

#include "page_text.h"

namespace pages {

namespace {

using lighting::cross, lighting::dot, lighting::length, lighting::operator*;

// `a` after `b`: the rotation that turns by b, then by a.
Quaternion after(const Quaternion &a, const Quaternion &b) {
  const Vec3 u = {a.x, a.y, a.z}, v = {b.x, b.y, b.z};
  // The product's order matters: swapping u and v flips this term's sign.
  const Vec3 c = cross(u, v);
  return {a.w * b.w - dot(u, v), a.w * v[0] + b.w * u[0] + c[0], a.w * v[1] + b.w * u[1] + c[1],
          a.w * v[2] + b.w * u[2] + c[2]};
}

Quaternion unit(const Quaternion &q) {
  const double n = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
  return {q.w / n, q.x / n, q.y / n, q.z / n};
}

// v turned by the unit quaternion q: v + 2w (u × v) + 2 u × (u × v), u its vector part.
Vec3 turned(const Quaternion &q, const Vec3 &v) {
  const Vec3 u = {q.x, q.y, q.z};
  const Vec3 uv = cross(u, v), uuv = cross(u, uv);
  return {v[0] + 2.0 * (q.w * uv[0] + uuv[0]), v[1] + 2.0 * (q.w * uv[1] + uuv[1]),
          v[2] + 2.0 * (q.w * uv[2] + uuv[2])};
}

}  // namespace

WorkedPoint workedPoint(const Disc &disc, int pointerX, int pointerY) {
  WorkedPoint p{pointerX, pointerY, 0, 0, 0, {}};
  p.x = (pointerX - disc.centreX) / disc.radius;
  p.y = (disc.centreY - pointerY) / disc.radius;
  p.squared = p.x * p.x + p.y * p.y;
  // For example, (0.6, 0) lifts to (0.6, 0, 0.8), while (1.2, 0.9), at distance 1.5, goes to (0.8,
  // 0.6, 0).
  if (p.squared <= 1.0)
    p.lifted = {p.x, p.y, std::sqrt(1.0 - p.squared)};
  else  // to the rim: the nearest point of the sphere's outline
    p.lifted = {p.x / std::sqrt(p.squared), p.y / std::sqrt(p.squared), 0.0};
  return p;
}

WorkedStep workedStep(const Vec3 &from, const Vec3 &to) {
  WorkedStep s{};
  const Vec3 c = cross(from, to);
  s.cosine = dot(from, to);
  s.sine = length(c);
  // Equal or opposite points have a zero cross product, which leaves no axis to divide out below.
  if (s.sine < 1e-12) fail("two lifted points of the drag lie on one line through the centre");
  s.axis = (1.0 / s.sine) * c;
  s.angle = std::atan2(s.sine, s.cosine);
  // A quaternion holds half the angle: a 90 degree turn about z gives w = z = 0.7071.
  const double half = std::sin(s.angle / 2.0);
  s.step = {std::cos(s.angle / 2.0), half * s.axis[0], half * s.axis[1], half * s.axis[2]};
  return s;
}

Quaternion turnedOn(const Quaternion &before, const Quaternion &step) {
  return unit(after(step, before));
}

Mat4 rotationColumns(const Quaternion &q) {
  Mat4 m{};
  for (int column = 0; column < 3; ++column) {
    Vec3 axis{};
    axis[column] = 1.0;
    const Vec3 image = turned(q, axis);
    // The turned axis is the matrix's column, so y's image fills m[4] to m[6].
    for (int row = 0; row < 3; ++row) m[column * 4 + row] = image[row];
  }
  m[15] = 1.0;
  return m;
}

}  // namespace pages
