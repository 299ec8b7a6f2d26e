#include "pixel_model.h"

#include <cmath>

#include "lighting_equation.h"

namespace lighting {

namespace {

bool same(const FeedbackVertex &a, const FeedbackVertex &b) {
  return a.window == b.window && a.s == b.s && a.t == b.t;
}

// The clip w of a vertex, back from its window depth: window z is (z_ndc + 1) / 2 and
// z_ndc = −P[10] − P[14] / z_eye for the frustum's matrix, while w = −z_eye.
double clipW(const Mat4 &projection, double windowZ) {
  const double ndc = 2.0 * windowZ - 1.0;
  return projection[14] / (projection[10] + ndc);
}

}  // namespace

std::optional<PixelModel> modelPixel(const CapturedFrame &frame, const FeedbackVertex &vertex,
                                     bool backFacing, int pixelX, int pixelY,
                                     const TextureImage *texture) {
  const double cx = pixelX + 0.5, cy = pixelY + 0.5;
  for (const FeedbackPolygon &polygon : frame.polygons) {
    if (polygon.backFacing != backFacing || polygon.vertices.size() != 3) continue;
    const auto &v = polygon.vertices;
    if (!same(v[0], vertex) && !same(v[1], vertex) && !same(v[2], vertex)) continue;
    // Barycentric weights of the centre in the window.
    const double x0 = v[0].window[0], y0 = v[0].window[1];
    const double x1 = v[1].window[0], y1 = v[1].window[1];
    const double x2 = v[2].window[0], y2 = v[2].window[1];
    const double d = (y1 - y2) * (x0 - x2) + (x2 - x1) * (y0 - y2);
    if (d == 0.0) continue;
    double b[3];
    b[0] = ((y1 - y2) * (cx - x2) + (x2 - x1) * (cy - y2)) / d;
    b[1] = ((y2 - y0) * (cx - x2) + (x0 - x2) * (cy - y2)) / d;
    b[2] = 1.0 - b[0] - b[1];
    if (b[0] < 0 || b[1] < 0 || b[2] < 0) continue;

    // Attributes are interpolated in proportion to 1/w, not across the window linearly.
    PixelModel m{};
    double sum = 0.0;
    for (int k = 0; k < 3; ++k) {
      m.weights[k] = b[k] / clipW(frame.projection, v[k].window[2]);
      sum += m.weights[k];
    }
    for (int k = 0; k < 3; ++k) {
      m.weights[k] /= sum;
      m.corners[k] = v[k].window;
      m.colour = m.colour + m.weights[k] * v[k].colour;
      m.s += m.weights[k] * v[k].s;
      m.t += m.weights[k] * v[k].t;
    }
    m.textured = texture != nullptr;
    m.texturedColour = m.colour;
    if (m.textured) {
      m.sample = sampleLinear(*texture, m.s, m.t);
      m.texturedColour = modulate(m.colour, m.sample.filtered);
    }
    return m;
  }
  return std::nullopt;
}

}  // namespace lighting
