// The lighting page's hand computation, in double precision so that its own rounding stays far
// below the differences the page reports: GL's linear texture filter and the fixed-function
// lighting equation for one vertex and one positional light, in GL's order, every step kept.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace lighting {

using Vec3 = std::array<double, 3>;
using Vec4 = std::array<double, 4>;
using Mat4 = std::array<double, 16>;  // column-major, as GL hands a matrix out

inline Vec3 operator+(const Vec3 &a, const Vec3 &b) {
  return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
inline Vec3 operator-(const Vec3 &a, const Vec3 &b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
inline Vec3 operator-(const Vec3 &a) { return {-a[0], -a[1], -a[2]}; }
inline Vec3 operator*(double k, const Vec3 &a) { return {k * a[0], k * a[1], k * a[2]}; }
inline double dot(const Vec3 &a, const Vec3 &b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline double length(const Vec3 &a) { return std::sqrt(dot(a, a)); }
inline Vec3 normalised(const Vec3 &a) { return (1.0 / length(a)) * a; }

inline Vec3 cross(const Vec3 &a, const Vec3 &b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// Channel by channel, as the lighting equation multiplies colours.
inline Vec4 operator*(const Vec4 &a, const Vec4 &b) {
  return {a[0] * b[0], a[1] * b[1], a[2] * b[2], a[3] * b[3]};
}
inline Vec4 operator+(const Vec4 &a, const Vec4 &b) {
  return {a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]};
}
inline Vec4 operator*(double k, const Vec4 &a) { return {k * a[0], k * a[1], k * a[2], k * a[3]}; }

inline Vec4 transform(const Mat4 &m, const Vec4 &v) {
  Vec4 out{};
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) out[row] += m[col * 4 + row] * v[col];
  return out;
}

inline Mat4 times(const Mat4 &a, const Mat4 &b) {
  Mat4 out{};
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col)
      for (int k = 0; k < 4; ++k) out[col * 4 + row] += a[k * 4 + row] * b[col * 4 + k];
  return out;
}

inline Vec3 point(const Mat4 &m, const Vec3 &p) {
  const Vec4 q = transform(m, {p[0], p[1], p[2], 1.0});
  return {q[0] / q[3], q[1] / q[3], q[2] / q[3]};
}

// Normals go through the inverse transpose of the model-view's upper 3 × 3, whose columns are
// the cross products of the matrix's columns over the determinant.
inline Vec3 normalThrough(const Mat4 &m, const Vec3 &n) {
  const Vec3 c0 = {m[0], m[1], m[2]}, c1 = {m[4], m[5], m[6]}, c2 = {m[8], m[9], m[10]};
  const Vec3 x = cross(c1, c2), y = cross(c2, c0), z = cross(c0, c1);
  const double det = dot(c0, x);
  Vec3 out;
  for (int k = 0; k < 3; ++k) out[k] = (x[k] * n[0] + y[k] * n[1] + z[k] * n[2]) / det;
  return out;
}

// The matrices glTranslated and glRotated multiply in.
inline Mat4 translation(double x, double y, double z) {
  return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

inline Mat4 rotation(double degrees, double x, double y, double z) {
  const double len = std::sqrt(x * x + y * y + z * z);
  x /= len, y /= len, z /= len;
  const double r = degrees * 3.14159265358979323846 / 180.0;
  const double c = std::cos(r), s = std::sin(r), t = 1.0 - c;
  return {t * x * x + c,
          t * x * y + s * z,
          t * x * z - s * y,
          0,
          t * x * y - s * z,
          t * y * y + c,
          t * y * z + s * x,
          0,
          t * x * z + s * y,
          t * y * z - s * x,
          t * z * z + c,
          0,
          0,
          0,
          0,
          1};
}

// A texture's level 0 as GL holds it.
struct TextureImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;        // rows from t = 0 upwards, 3 bytes a texel, no padding
  Vec3 texel(int i, int j) const;  // channels 0 .. 1
};

// The four texels around (s, t) and their weights, as GL_LINEAR with GL_REPEAT samples them.
struct LinearSample {
  int i0, j0, i1, j1;  // texel columns and rows, wrapped
  double alpha, beta;  // the fractions towards i1 and j1
  Vec3 t00, t10, t01, t11, filtered;
};

LinearSample sampleLinear(const TextureImage &image, double s, double t);

// The lighting equation. No spotlight: light 0's cutoff stays at 180°, its spot factor 1.
struct Material {
  Vec4 emission, ambient, diffuse, specular;
  double shininess;
};

struct PositionalLight {
  Vec4 ambient, diffuse, specular;
  Vec3 eyePosition;  // where GL holds it: the position given, through the model-view then
  double constantAttenuation, linearAttenuation, quadraticAttenuation;
  // w = 0: eyePosition is the direction towards a light infinitely far, which GL never attenuates.
  bool atInfinity = false;
};

// A vertex as the lighting sees it: in eye coordinates, with the normal already through the
// inverse transpose. `backFacing` is the polygon's facing in the window; with two-sided
// lighting a back face is lit with its normal turned round (and the back material).
struct EyeVertex {
  Vec3 position, normal;
  bool backFacing;
};

// The equation's terms, each as GL adds it in.
struct LitVertex {
  Vec3 normal;                   // the normal the light meets: turned round on a back face
  Vec3 toLight;                  // VP, the unit vector from the vertex to the light
  double distance, attenuation;  // distance: |VP| before it was made a unit vector
  Vec4 emission, sceneAmbient, lightAmbient;  // sceneAmbient: the light model's ambient
  double nDotL;
  Vec4 diffuseReceived, diffuse;  // the light's diffuse as it arrives; what the surface sends on
  Vec3 halfVector;                // of an eye along +z, infinitely far, or at the eye's origin
  double nDotH, specularFactor;   // max(n · h, 0)^shininess, or 0 where n · VP <= 0
  Vec4 specular, sum, colour;     // the sum before the clamp, the colour after it
};

// `localViewer`: GL_LIGHT_MODEL_LOCAL_VIEWER, the half vector taken towards the eye at the origin.
LitVertex light(const EyeVertex &vertex, const Material &material, const PositionalLight &light,
                const Vec4 &modelAmbient, bool localViewer = false);

// The initial texture environment (modulate) on an RGB texture: the colour times the texel,
// the alpha left as lit.
inline Vec4 modulate(const Vec4 &colour, const Vec3 &texel) {
  return colour * Vec4{texel[0], texel[1], texel[2], 1.0};
}

}  // namespace lighting
