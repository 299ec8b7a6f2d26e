// The viewer's frame at rest, captured in the viewer's own way: its main window, callbacks
// and panel, its initRendering and its display, in a real GL context on $DISPLAY; and the
// frame as a picture, with points of it marked.
#pragma once

#include <utility>
#include <vector>

#include "e2e.h"
#include "lighting_equation.h"

namespace lighting {

// One vertex as GL's feedback mode reports it: window coordinates, the lit colour (before
// any texturing) and the texture coordinates.
struct FeedbackVertex {
  Vec3 window;
  Vec4 colour;
  double s, t;
};

struct FeedbackPolygon {
  std::vector<FeedbackVertex> vertices;
  double area;      // twice the signed area in the window: negative when wound clockwise
  bool backFacing;  // wound clockwise, as GL_CCW front faces reckon it
};

// GL's lighting state between frames, read back from GL.
struct LightingState {
  Vec4 lightAmbient, lightDiffuse, lightSpecular, modelAmbient;
  float attenuation[3];  // constant, linear, quadratic
  bool twoSided;
  Vec4 materialEmission, materialAmbient, materialDiffuse, materialSpecular;
  float materialShininess;
};

struct CapturedFrame {
  int viewport[4];
  Mat4 view;        // the model-view matrix the frame leaves: the scene's own coordinates
  Mat4 projection;
  Vec4 lightEyePosition;         // GL's own, as glGetLightfv reads it back
  LightingState state;
  int colourBits;                // of the red channel; green and blue have as many
  std::vector<float> colour;     // RGB, 0 .. 1, of the viewport, rows from the bottom
  std::vector<float> depth;      // window z, same layout
  TextureImage textures[2];      // TEXTURE_FIRST and TEXTURE_SECOND, level 0
  std::vector<FeedbackPolygon> polygons;  // the next frame's, in feedback mode
  int framesDrawn;

  Vec3 pixel(int x, int y) const;  // window coordinates inside the viewport
  double depthAt(int x, int y) const;
};

// Opens the viewer's window and panel, sets the rendering state, draws two frames so that the
// cones' material is in force for the marker and the axes, reads the second, then draws one
// more in feedback mode. Progress goes to standard error.
CapturedFrame captureFrameAtRest();

// The frame's viewport as a picture, rows from the top, with a ring around each of `pixels`
// (window coordinates, counted from the window's bottom left) and beside it its number,
// counted from 1 in their order.
e2e::Image markedFrame(const CapturedFrame &frame, const std::vector<std::pair<int, int>> &pixels);

}  // namespace lighting
