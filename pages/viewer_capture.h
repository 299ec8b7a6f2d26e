// How every page captures the viewer: its own main window, callbacks, panel and rendering
// set-up, opened in this process and run under GLUT's main loop as the viewer's start-up runs
// them, with a page's script stepping in that loop (real input through X, or a frame read back
// from GL whole). Recorded under apitrace, the same run gives a page its calls and pictures.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "e2e.h"
#include "lighting_equation.h"

namespace pages {

using lighting::Mat4;
using lighting::TextureImage;
using lighting::Vec3;
using lighting::Vec4;

// The title of the viewer's main window here, by which its windows are found on the server.
constexpr char viewerTitle[] = "page-maker";

// Opens the viewer's windows, then runs GLUT's main loop for good, calling `step` every
// 50 ms from within it until a step ends the process.
[[noreturn]] void runViewer(const std::function<void()> &step);

// While set, the frames and the GLU and GLUT calls in them are marked for apitrace's
// recording (frame_markers.cpp); runViewer draws the main window through markedDisplay.
extern bool marking;
void markedDisplay();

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

  Vec3 pixel(int x, int y) const;  // window coordinates inside the viewport
  double depthAt(int x, int y) const;
};

// From a step: draws two frames, so that the cones' material is in force for the marker and
// the axes, reads the second, then draws one more in feedback mode.
CapturedFrame captureFrame();

// The frame's viewport as a picture, rows from the top, with a ring around each of `pixels`
// (window coordinates, counted from the window's bottom left) and beside it its number,
// counted from 1 in their order.
e2e::Image markedFrame(const CapturedFrame &frame, const std::vector<std::pair<int, int>> &pixels);

}  // namespace pages
