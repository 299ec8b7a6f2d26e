// The scene's shapes as the lighting sees them, and the vertices the page works through:
// each found in GL's feedback, lit by hand, textured by hand when its shape is, and set
// beside the pixel the frame shows there.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frame_capture.h"
#include "lighting_equation.h"
#include "pixel_model.h"
#include "quadric_vertices.h"
#include "scene/scene_constants.h"
#include "texel_filter.h"

namespace lighting {

struct SceneShape {
  std::string name;
  std::string ownTransform;  // the calls between the frame's glPushMatrix and the shape
  Mat4 local;                // what those calls multiply in
  const scene::Sphere *sphere;  // drawn inside out (GLU_INSIDE); or else
  const scene::Cone *cone;
  int slices, stacks;
  const float *colour;       // drawn through colour material; nullptr for the cones
  int texture;               // 0 or 1 for TEXTURE_FIRST or TEXTURE_SECOND; -1 untextured
};

// In the order the frame draws them.
std::vector<SceneShape> sceneShapes();

struct WorkedVertex {
  std::string heading, why;
  SceneShape shape;
  QuadricVertex vertex;
  Mat4 modelView;
  Material material;
  PositionalLight light;
  EyeVertex eye;
  LitVertex lit;
  Vec3 window;                 // by hand: the projection and the viewport after the model-view
  std::vector<FeedbackVertex> feedback;  // every report of this vertex in GL's feedback
  Vec4 glColour;               // the first of them (all agree; see feedbackSpread)
  double glDifference;         // largest channel difference between hand and GL
  double feedbackSpread;       // largest channel difference between the reports themselves
  bool textured;
  LinearSample sample;
  Vec4 handPixel;              // the hand colour, textured when the shape is
  int pixelX, pixelY;          // the pixel whose square holds the vertex
  Vec3 pixel;                  // read from the frame
  double pixelDepth;
  bool visible;                // the pixel's depth is the vertex's own
  double pixelDifference;      // largest channel difference between handPixel and pixel
  std::optional<PixelModel> model;  // the colour the rasteriser gives the pixel's centre
  double modelShift;           // how far that lies from handPixel (largest channel)
  double modelDifference;      // how far the pixel lies from the model (largest channel)
  double pixelTolerance;       // modelShift + rasterTolerance: what pixelDifference may be
};

// How far a pixel may lie from the colour the rasteriser is modelled to give its centre:
// the frame stores 8 bits a channel (half a step of rounding), and llvmpipe interpolates and
// weighs texels in fixed point, which moves a colour by a step or two more.
constexpr double rasterTolerance = 3.0 / 255.0;

// What the check holds the hand colours to: GL's own, from the feedback.
constexpr double glTolerance = 1e-4;

// The vertices the page shows, chosen by what they are meant to show, from the frame.
std::vector<WorkedVertex> chooseWorkedVertices(const CapturedFrame &frame);

// For finding good vertices: every vertex found in the feedback, one line each.
void listCandidates(const CapturedFrame &frame);

}  // namespace lighting
