// A texture's level 0 as GL holds it, and the linear filter GL applies between its texels.
#pragma once

#include <cstdint>
#include <vector>

#include "vectors.h"

namespace lighting {

struct TextureImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // rows from t = 0 upwards, 3 bytes a texel, no padding
  Vec3 texel(int i, int j) const;  // channels 0 .. 1
};

// The four texels around (s, t) and their weights, as GL_LINEAR with GL_REPEAT samples them.
struct LinearSample {
  int i0, j0, i1, j1;  // texel columns and rows, wrapped
  double alpha, beta;  // the fractions towards i1 and j1
  Vec3 t00, t10, t01, t11;
  Vec3 filtered;
};

LinearSample sampleLinear(const TextureImage &image, double s, double t);

}  // namespace lighting
