// The vertices the lighting page works through: each vertex of the scene's shapes as GLU makes
// it, found in GL's feedback, lit and textured by hand, and set beside the frame's pixel there.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "lighting_equation.h"
#include "page_text.h"
#include "scene/scene_constants.h"
#include "viewer_capture.h"

namespace lighting {

using pages::printed;

struct SceneShape {
  std::string name;
  std::string ownTransform;     // the calls between the frame's glPushMatrix and the shape
  Mat4 local;                   // what those calls multiply in
  const scene::Sphere *sphere;  // drawn inside out (GLU_INSIDE); or else
  const scene::Cone *cone;
  const float *colour;  // through colour material; nullptr for the cones
  int texture;          // 0 or 1 for TEXTURE_FIRST or TEXTURE_SECOND; -1 untextured
};

// A vertex of gluCylinder or gluSphere in the shape's own coordinates, computed in floats as
// GLU does, so as to land on GLU's own numbers.
struct QuadricVertex {
  int slice, stack;
  Vec3 position, normal;
  double s, t;
};

// What the rasteriser gives the centre of the vertex's pixel: the covering triangle's colours
// and texture coordinates interpolated with perspective correction, then textured.
struct PixelModel {
  Vec3 corners[3];    // the triangle's window positions
  double weights[3];  // of its corners at the centre
  Vec4 colour;
  double s, t;
  Vec3 filtered;  // the texture there, when the shape is textured
  Vec4 fragment;  // the colour, modulated when textured
};

struct WorkedVertex {
  std::string heading, why;
  SceneShape shape;
  QuadricVertex vertex;
  Material material;
  PositionalLight light;
  EyeVertex eye;   // backFacing: as the lighting takes it, so never with one-sided lighting
  bool facesBack;  // in the window
  LitVertex lit;
  Vec3 window;                                  // by hand
  std::vector<pages::FeedbackVertex> feedback;  // every report of this vertex in GL's feedback
  double glDifference;                          // largest channel difference between hand and GL
  bool ambiguous;                               // the reports disagree among themselves
  std::optional<LinearSample> sample;           // when the shape is textured
  Vec4 handPixel;                               // the hand colour, textured when the shape is
  int pixelX, pixelY;                           // the pixel whose square holds the vertex
  Vec4 pixel;                                   // the frame's, alpha 1
  double pixelDepth;
  bool visible;                     // the pixel's depth is the vertex's own
  std::optional<PixelModel> model;  // when a triangle around the vertex covers the centre
  double pixelDifference;           // largest channel difference between handPixel and pixel
  double modelShift;                // from handPixel to the model (largest channel)
  double modelDifference;           // from the model to the pixel (largest channel)
  double pixelTolerance;            // modelShift + rasterTolerance: what pixelDifference may be
};

// Half a step of 8-bit rounding, and a step or two from llvmpipe's fixed-point interpolation
// and texel weights.
constexpr int rasterSteps = 3;
constexpr double rasterTolerance = rasterSteps / 255.0;

// The vertices the page shows, chosen from the frame by what they are meant to show; `numbers`:
// the scene's, which the frame was drawn with.
std::vector<WorkedVertex> chooseWorkedVertices(const pages::CapturedFrame &frame,
                                               const scene::Numbers &numbers = scene::constants);

// Every vertex of the frame's shapes that GL's feedback reports inside the viewport.
std::vector<WorkedVertex> workEveryVertex(const pages::CapturedFrame &frame,
                                          const scene::Numbers &numbers);

}  // namespace lighting
