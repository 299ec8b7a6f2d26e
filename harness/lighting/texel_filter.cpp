#include "texel_filter.h"

#include <cmath>

namespace lighting {

namespace {

int wrap(int index, int size) { return ((index % size) + size) % size; }

}  // namespace

// Indexed without checks: i and j come wrapped into the image, whose rgb holds
// width × height × 3 bytes as glGetTexImage wrote them.
Vec3 TextureImage::texel(int i, int j) const {
  const uint8_t *p = &rgb[(static_cast<size_t>(j) * width + i) * 3];
  return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0};
}

// Texel centres sit at half-integers of s·width and t·height, so the four nearest centres
// start half a texel below and left of the sample point.
LinearSample sampleLinear(const TextureImage &image, double s, double t) {
  const double u = s * image.width - 0.5, v = t * image.height - 0.5;
  const double iFloor = std::floor(u), jFloor = std::floor(v);
  LinearSample out{};
  out.alpha = u - iFloor;
  out.beta = v - jFloor;
  out.i0 = wrap(static_cast<int>(iFloor), image.width);
  out.i1 = wrap(static_cast<int>(iFloor) + 1, image.width);
  out.j0 = wrap(static_cast<int>(jFloor), image.height);
  out.j1 = wrap(static_cast<int>(jFloor) + 1, image.height);
  out.t00 = image.texel(out.i0, out.j0);
  out.t10 = image.texel(out.i1, out.j0);
  out.t01 = image.texel(out.i0, out.j1);
  out.t11 = image.texel(out.i1, out.j1);
  const double a = out.alpha, b = out.beta;
  out.filtered = ((1 - a) * (1 - b)) * out.t00 + (a * (1 - b)) * out.t10 +
                 ((1 - a) * b) * out.t01 + (a * b) * out.t11;
  return out;
}

}  // namespace lighting
