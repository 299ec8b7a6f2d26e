// The vertices the page works through: where GLU puts each vertex of the scene's shapes, the
// vertex found in GL's feedback, lit by hand, textured by hand when its shape is, and set
// beside the pixel the frame shows there, with what the rasteriser makes of its colour at
// that pixel's centre.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lighting_equation.h"
#include "scene/scene_constants.h"
#include "viewer_capture.h"

namespace lighting {

using pages::CapturedFrame;
using pages::FeedbackPolygon;
using pages::FeedbackVertex;
using pages::LightingState;

// One vertex of a GLU quadric as gluCylinder and gluSphere make it, in the shape's own
// coordinates: its position, its normal and its texture coordinates. GLU works in single
// precision, so these are computed the same way, in floats, to land on GLU's own numbers;
// the walkthrough finds each one in GL's feedback by window position and texture
// coordinates, which confirms it.
struct QuadricVertex {
  int slice, stack;
  Vec3 position, normal;
  double s, t;
};

// What the rasteriser makes of a vertex's colour at the centre of the pixel that holds the
// vertex: the colours (and texture coordinates) of the triangle around it, interpolated to
// the centre with perspective correction, then textured. It is the reason the pixel is not
// the vertex's own colour, worked out so that the page can say by how much.
struct PixelModel {
  Vec3 corners[3];      // window positions of the triangle that covers the pixel's centre
  double weights[3];    // perspective-correct weights of its corners at the centre
  Vec4 colour;          // the lit colour interpolated to the centre
  double s, t;          // the texture coordinates there
  bool textured;
  LinearSample sample;
  Vec4 texturedColour; // what the fragment gets: colour, modulated when textured
};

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

// Every vertex of the scene's shapes that GL's feedback reports, worked through: for
// choosing new ones.
std::vector<WorkedVertex> workEveryVertex(const CapturedFrame &frame);

}  // namespace lighting
