// How every page captures the viewer: its own windows, callbacks, panel and rendering set-up,
// run in this process under GLUT's main loop, with a page's script stepping in that loop.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "e2e.h"
#include "lighting_equation.h"
#include "picture_marks.h"

namespace pages {

using lighting::Mat4, lighting::TextureImage, lighting::Vec3, lighting::Vec4;

constexpr char viewerTitle[] = "page-maker";  // the main window's, to find it on the server

// Opens the viewer's windows and runs GLUT's main loop, calling `step` every 50 ms until a
// step ends the process.
[[noreturn]] void runViewer(const std::function<void()> &step);

// The main window's display callback: the viewer's own, or the tutor's for the tutor's page.
extern void (*frameDisplay)();

// While set, frame_markers.cpp marks the frames and their GLU and GLUT calls for apitrace;
// runViewer draws the main window through markedDisplay.
extern bool marking;
void markedDisplay();

struct FeedbackVertex {
  Vec3 window;
  Vec4 colour;  // lit, before texturing
  double s, t;
};

struct FeedbackPolygon {
  std::vector<FeedbackVertex> vertices;
  double area;      // twice the signed area in the window: negative when wound clockwise
  bool backFacing;  // as GL_CCW front faces reckon it
};

// The triangle of GL's feedback whose window image holds a point and is nearest there, as the
// depth test keeps it; its window depth at the point, linear in the window.
struct CoveringTriangle {
  Vec3 corners[3];
  double weights[3], depth;
};

struct DepthRange {
  double near, far;
};

struct CapturedFrame {
  int viewport[4];
  int colourBits;  // of the red channel; green and blue have as many
  int depthBits;
  DepthRange depthRange;
  Mat4 view;  // the model-view matrix the frame leaves: the scene's own coordinates
  Mat4 projection;
  Vec4 lightEyePosition;            // as glGetLightfv reads it back
  lighting::PositionalLight light;  // its eyePosition left to the hand computation
  lighting::Material material;      // the cones', which the frame leaves in force
  Vec4 modelAmbient;
  bool twoSided, localViewer;
  e2e::Image picture;                     // the viewport as the window shows it, rows from the top
  std::vector<float> depth;               // window z, rows from the bottom
  TextureImage textures[2];               // TEXTURE_FIRST and TEXTURE_SECOND, level 0
  std::vector<FeedbackPolygon> polygons;  // the next frame's, in feedback mode

  Vec3 pixel(int x, int y) const;  // window coordinates inside the viewport
  double depthAt(int x, int y) const;
  std::optional<CoveringTriangle> nearestAt(double x, double y) const;  // window coordinates
};

// From a step: draws two frames, so that the cones' material is in force for the marker and
// the axes, reads the second, then draws one more in feedback mode.
CapturedFrame captureFrame();

// The back buffer's part in `viewport`, not yet swapped, rows from the top.
e2e::Image backBuffer(const int *viewport);

// The step the depth buffer, of `depthBits` bits, holds at window pixel (x, y).
uint32_t depthSteps(int x, int y, int depthBits);

// The frame's picture with a ring around each of `pixels` (window coordinates) and beside it
// its number, counted from 1.
e2e::Image markedFrame(const CapturedFrame &frame, const std::vector<std::pair<int, int>> &pixels);

}  // namespace pages
