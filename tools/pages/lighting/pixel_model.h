// What the rasteriser makes of a vertex's colour at the centre of the pixel that holds the
// vertex: the colours (and texture coordinates) of the triangle around it, interpolated to
// the centre with perspective correction, then textured. It is the reason the pixel is not
// the vertex's own colour, worked out so that the page can say by how much.
#pragma once

#include <optional>

#include "frame_capture.h"
#include "texel_filter.h"

namespace lighting {

struct PixelModel {
  Vec3 corners[3];      // window positions of the triangle that covers the pixel's centre
  double weights[3];    // perspective-correct weights of its corners at the centre
  Vec4 colour;          // the lit colour interpolated to the centre
  double s, t;          // the texture coordinates there
  bool textured;
  LinearSample sample;
  Vec4 texturedColour; // what the fragment gets: colour, modulated when textured
};

// `vertex` is one of the vertex's reports in the feedback; `texture` is null when untextured.
// Nothing when no triangle around the vertex covers the pixel's centre.
std::optional<PixelModel> modelPixel(const CapturedFrame &frame, const FeedbackVertex &vertex,
                                     bool backFacing, int pixelX, int pixelY,
                                     const TextureImage *texture);

}  // namespace lighting
