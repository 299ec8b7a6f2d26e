// One vertex of a GLU quadric as gluCylinder and gluSphere make it, in the shape's own
// coordinates: its position, its normal and its texture coordinates. GLU works in single
// precision, so these are computed the same way, in floats, to land on GLU's own numbers;
// the walkthrough finds each one in GL's feedback by window position and texture
// coordinates, which confirms it.
#pragma once

#include "scene/scene_constants.h"
#include "vectors.h"

namespace lighting {

struct QuadricVertex {
  int slice, stack;
  Vec3 position, normal;
  double s, t;
};

// Slice 0 .. cone.slices (the last repeats the first's place, with s = 0), stack 0 .. stacks.
QuadricVertex coneVertex(const scene::Cone &cone, int slice, int stack);

// Normals pointing inwards (GLU_INSIDE), as the marker is drawn. Stack 0 is the +z pole.
QuadricVertex insideSphereVertex(const scene::Sphere &sphere, int slice, int stack);

}  // namespace lighting
