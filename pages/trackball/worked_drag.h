// The trackball page's hand figures, worked from the pointer's positions alone and without the
// toolkit's code: each position lifted onto the unit sphere, the arc from the one before, the
// step's quaternion, the rotation so far and the 16 floats it makes.
#pragma once
#include <vector>

#include "viewer_capture.h"

namespace pages {

// The disc that stands for the ball: centre and radius in the panel window's pixels, y down.
struct Disc {
  double centreX, centreY, radius;
};

// w + xi + yj + zk.
struct Quaternion {
  double w = 1.0, x = 0.0, y = 0.0, z = 0.0;
};

struct WorkedPoint {
  int pointerX, pointerY;  // in the panel's window
  double x, y;             // from the disc's centre, in radii, y up
  double squared;          // x² + y²: inside the disc when at most 1
  Vec3 lifted;             // on the unit sphere, z towards the eye
};

struct WorkedStep {
  double cosine, sine;  // of the angle between the two lifted points
  Vec3 axis;            // their cross product over its length
  double angle;         // radians
  Quaternion step;      // the turn about the axis by the angle
};

WorkedPoint workedPoint(const Disc &disc, int pointerX, int pointerY);

// The arc from one lifted point to the next, and the turn along it.
WorkedStep workedStep(const Vec3 &from, const Vec3 &to);

// The rotation so far after one more step: `step` after `before`, scaled back to length 1.
Quaternion turnedOn(const Quaternion &before, const Quaternion &step);

// The rotation as a 4 × 4 matrix, column by column.
Mat4 rotationColumns(const Quaternion &q);

}  // namespace pages
