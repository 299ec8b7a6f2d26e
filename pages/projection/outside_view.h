// What the projection page has GL draw besides the frame itself: the frame's own steps seen
// from a second camera, with the viewer's frustum drawn in, and the depths the buffer stores.
#pragma once
#include <cstdint>

#include "viewer_capture.h"

namespace pages {

// glFrustum's six arguments.
struct Frustum {
  double left, right, bottom, top, near, far;
};

// The second camera's distance from what it looks at, and the inset's from the frustum's apex.
constexpr double outsideDistance = 90.0, insetDistance = 0.45;

// The frame's steps but its projection and swap, drawn through a second camera that looks at
// the viewer's eye, frustum and scene from outside; `vertex` (eye coordinates) is ringed.
e2e::Image outsideView(const CapturedFrame &frame, const Frustum &frustum, const Vec3 &vertex);

// The step the depth buffer holds at window pixel (x, y) after the viewer draws a frame.
uint32_t frameDepthSteps(int x, int y, int depthBits);

// The step it holds at (x, y) for a square facing the eye `distance` ahead, drawn alone into a
// cleared frame through `frustum`.
uint32_t squareDepthSteps(const Frustum &frustum, double distance, int x, int y, int depthBits);

}  // namespace pages
