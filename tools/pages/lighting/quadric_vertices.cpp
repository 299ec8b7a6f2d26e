#include "quadric_vertices.h"

#include <cmath>

namespace lighting {

namespace {

constexpr double pi = 3.14159265358979323846;

// GLU keeps the angle's sine and cosine as floats, the last slice reusing the first's.
struct SliceAngle {
  float sine, cosine;
};

SliceAngle sliceAngle(int slice, int slices) {
  const int wrapped = slice == slices ? 0 : slice;
  const float angle = static_cast<float>(2 * pi * wrapped / slices);
  return {static_cast<float>(std::sin(angle)), static_cast<float>(std::cos(angle))};
}

}  // namespace

// x = r sin θ, y = r cos θ: slice 0 lies along +y. The side's normal leans towards the narrow
// end by the cone's slope.
QuadricVertex coneVertex(const scene::Cone &cone, int slice, int stack) {
  const float deltaRadius = static_cast<float>(cone.baseRadius - cone.topRadius);
  const float slant = std::sqrt(deltaRadius * deltaRadius +
                                static_cast<float>(cone.height * cone.height));
  const float zNormal = deltaRadius / slant;
  const float xyNormal = static_cast<float>(cone.height) / slant;
  const SliceAngle a = sliceAngle(slice, cone.slices);
  const float z = static_cast<float>(stack * cone.height / cone.stacks);
  const float radius = static_cast<float>(
      cone.baseRadius - deltaRadius * (static_cast<float>(stack) / cone.stacks));
  QuadricVertex v{};
  v.slice = slice;
  v.stack = stack;
  v.position = {radius * a.sine, radius * a.cosine, z};
  v.normal = {static_cast<float>(xyNormal * a.sine), static_cast<float>(xyNormal * a.cosine),
              zNormal};
  v.s = 1.0f - static_cast<float>(slice) / cone.slices;
  v.t = static_cast<float>(stack) / cone.stacks;
  return v;
}

// The stack angle φ runs from the +z pole (0) to the −z pole (π); the point is
// r (sin φ sin θ, sin φ cos θ, cos φ) and, drawn inside out, the normal its opposite unit.
QuadricVertex insideSphereVertex(const scene::Sphere &sphere, int slice, int stack) {
  const SliceAngle a = sliceAngle(slice, sphere.slices);
  const float phi = static_cast<float>(pi * stack / sphere.stacks);
  const bool pole = stack == 0 || stack == sphere.stacks;
  const float ringRadius = pole ? 0.0f : static_cast<float>(sphere.radius * std::sin(phi));
  const float z = static_cast<float>(sphere.radius * std::cos(phi));
  const float normalRing = -static_cast<float>(std::sin(phi));
  QuadricVertex v{};
  v.slice = slice;
  v.stack = stack;
  v.position = {ringRadius * a.sine, ringRadius * a.cosine, z};
  v.normal = {a.sine * normalRing, a.cosine * normalRing, -static_cast<float>(std::cos(phi))};
  v.s = 1.0f - static_cast<float>(slice) / sphere.slices;
  v.t = 1.0f - static_cast<float>(stack) / sphere.stacks;
  return v;
}

}  // namespace lighting
