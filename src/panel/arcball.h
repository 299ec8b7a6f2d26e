// Quaternion arcball: pointer positions over a disc are lifted onto a virtual unit sphere,
// and the turn between two lifted points is the rotation that carries the first onto the
// second, so the sphere's surface follows the pointer. Pure math, no GL.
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

}  // namespace glui_detail
