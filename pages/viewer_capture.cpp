#include "viewer_capture.h"

#include <GL/freeglut.h>
#include <GL/glui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "app/control_panel.h"
#include "app/main_window.h"
#include "app/shared_state.h"
#include "app/window_handlers.h"
#include "image/scene_textures.h"
#include "page_text.h"
#include "scene/frame.h"
#include "scene/rendering_setup.h"

namespace pages {

namespace {

constexpr GLsizei feedbackFloats = 1 << 20;  // a frame's some 500 triangles, several times over

std::function<void()> script;

void tick(int) {
  script();
  glutTimerFunc(50, tick, 0);
}

Vec4 four(const GLfloat *v) { return {v[0], v[1], v[2], v[3]}; }

// A vector or a value of light 0's or the front material's, as glGetLightfv or glGetMaterialfv reads it.
template <typename Get> Vec4 vector(Get get, GLenum which, GLenum name) {
  GLfloat v[4] = {0, 0, 0, 0};
  get(which, name, v);
  return four(v);
}

Vec4 lightVector(GLenum name) { return vector(glGetLightfv, GL_LIGHT0, name); }
Vec4 materialVector(GLenum name) { return vector(glGetMaterialfv, GL_FRONT, name); }
float lightScalar(GLenum name) { return static_cast<float>(lightVector(name)[0]); }

// Read after the second frame, which leaves what the first left, the cones' material included.
void readLighting(CapturedFrame &frame) {
  lighting::PositionalLight &light = frame.light;
  light = {lightVector(GL_AMBIENT), lightVector(GL_DIFFUSE), lightVector(GL_SPECULAR), {},
           lightScalar(GL_CONSTANT_ATTENUATION), lightScalar(GL_LINEAR_ATTENUATION),
           lightScalar(GL_QUADRATIC_ATTENUATION)};
  frame.lightEyePosition = lightVector(GL_POSITION);
  frame.material = {materialVector(GL_EMISSION), materialVector(GL_AMBIENT), materialVector(GL_DIFFUSE),
                    materialVector(GL_SPECULAR), materialVector(GL_SHININESS)[0]};
  GLfloat ambient[4];
  glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
  frame.modelAmbient = four(ambient);
  GLint twoSided = 0;
  glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &twoSided);
  frame.twoSided = twoSided != 0;
}

Mat4 matrix(GLenum which) {
  Mat4 m{};
  glGetDoublev(which, m.data());
  return m;
}

TextureImage textureImage(unsigned int name) {
  TextureImage image;
  glBindTexture(GL_TEXTURE_2D, name);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &image.width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &image.height);
  image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, image.rgb.data());
  return image;
}

// GL leaves the back buffer undefined after a swap and the X server does not hand back a
// window's front buffer, so the frame is read as the server shows it: the swap reaches the
// server on GLUT's own connection, so the window is read until it is drawn and two reads agree.
e2e::Image presentedWindow() {
  const std::optional<e2e::WindowId> window = e2e::findWindow(viewerTitle);
  e2e::Image shot;
  const bool settled = window && e2e::waitUntil([&] {
    const e2e::Image next = e2e::grab(*window);
    const bool drawn = std::any_of(next.rgb.begin(), next.rgb.end(), [](uint8_t c) { return c; });
    const bool same = drawn && next.rgb == shot.rgb;
    shot = next;
    return same;
  });
  if (!settled) fail("the window never showed the frame");
  return shot;
}

// The screenshot covers the whole window, rows from the top; GL counts them from the bottom.
void readBuffers(CapturedFrame &frame) {
  const int x = frame.viewport[0], y = frame.viewport[1], w = frame.viewport[2], h = frame.viewport[3];
  const e2e::Image shot = presentedWindow();
  frame.picture = {w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 3)};
  for (int row = 0; row < h; ++row) {
    const auto from = shot.rgb.begin() + 3 * ((static_cast<size_t>(shot.height - y - h + row)) * shot.width + x);
    std::copy(from, from + 3 * w, frame.picture.rgb.begin() + 3 * static_cast<size_t>(row) * w);
  }
  // Depth is not swapped: the buffer still holds the frame's.
  frame.depth.resize(static_cast<size_t>(w) * h);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, w, h, GL_DEPTH_COMPONENT, GL_FLOAT, frame.depth.data());
}

// Tokens, each followed by its vertices or one value; only polygons are kept, the rest skipped
// by their sizes. GL writes whole records and says how many floats, so every read lies inside.
std::vector<FeedbackPolygon> parseFeedback(const std::vector<GLfloat> &buffer, GLint used) {
  constexpr int vertexFloats = 3 + 4 + 4;  // GL_3D_COLOR_TEXTURE: x y z, r g b a, s t r q
  std::vector<FeedbackPolygon> polygons;
  for (GLint at = 0; at < used;) {
    const GLint token = static_cast<GLint>(buffer[at++]);
    if (token == GL_POLYGON_TOKEN) {
      const GLint count = static_cast<GLint>(buffer[at++]);
      FeedbackPolygon polygon{};
      for (GLint k = 0; k < count; ++k, at += vertexFloats) {
        const GLfloat *v = &buffer[at];
        polygon.vertices.push_back({{v[0], v[1], v[2]}, four(v + 3), v[7], v[8]});
      }
      for (GLint k = 0; k < count; ++k) {
        const Vec3 &a = polygon.vertices[k].window, &b = polygon.vertices[(k + 1) % count].window;
        polygon.area += a[0] * b[1] - b[0] * a[1];
      }
      polygon.backFacing = polygon.area < 0.0;
      polygons.push_back(polygon);
    } else if (token == GL_PASS_THROUGH_TOKEN) {
      at += 1;
    } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN ||
               token == GL_DRAW_PIXEL_TOKEN || token == GL_COPY_PIXEL_TOKEN) {
      at += vertexFloats;
    } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
      at += 2 * vertexFloats;
    } else {
      fail("unknown feedback token");
    }
  }
  return polygons;
}

std::vector<FeedbackPolygon> feedbackFrame() {
  std::vector<GLfloat> buffer(feedbackFloats);
  glFeedbackBuffer(feedbackFloats, GL_3D_COLOR_TEXTURE, buffer.data());
  glRenderMode(GL_FEEDBACK);
  display();
  const GLint used = glRenderMode(GL_RENDER);
  if (used < 0) fail("the feedback buffer overflowed");
  return parseFeedback(buffer, used);
}

// A mark shows on any colour: a white ring between two black ones around the pixel's centre,
// its number in white on a black box above right, in 5 × 7 digits drawn twice that size.
constexpr double ringInside = 3.5, ringWhite = 5.0, ringWhiteEnd = 7.0, ringOutside = 8.5;
constexpr int glyphWidth = 5, glyphHeight = 7, glyphScale = 2, labelMargin = 2, labelOffset = 9;
constexpr e2e::Image::Pixel white = {255, 255, 255}, black = {0, 0, 0};

// A row's bits from the left: bit 4 is the leftmost of the five columns.
constexpr uint8_t digitGlyphs[10][glyphHeight] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
};

void paint(e2e::Image &image, int x, int y, e2e::Image::Pixel colour) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
  uint8_t *p = &image.rgb[3 * (static_cast<size_t>(y) * image.width + x)];
  p[0] = colour.r;
  p[1] = colour.g;
  p[2] = colour.b;
}

// Offsets between pixel centres are whole numbers, so the ring is the same on every machine.
void ring(e2e::Image &image, int cx, int cy) {
  const int reach = static_cast<int>(ringOutside);
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx) {
      const double d = std::hypot(dx, dy);
      if (d >= ringWhite && d <= ringWhiteEnd) paint(image, cx + dx, cy + dy, white);
      else if (d >= ringInside && d <= ringOutside) paint(image, cx + dx, cy + dy, black);
    }
}

// The box is kept inside the picture, so a number beside its edge is still read whole.
void label(e2e::Image &image, int cx, int cy, int number) {
  const std::string digits = std::to_string(number);
  const int width = static_cast<int>(digits.size()) * (glyphWidth + 1) * glyphScale - glyphScale +
                    2 * labelMargin;
  const int height = glyphHeight * glyphScale + 2 * labelMargin;
  const int left = std::clamp(cx + labelOffset, 0, image.width - width);
  const int top = std::clamp(cy - labelOffset - height, 0, image.height - height);
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) paint(image, x, y, black);
  for (size_t k = 0; k < digits.size(); ++k) {
    const uint8_t *glyph = digitGlyphs[digits[k] - '0'];
    const int glyphLeft = left + labelMargin + static_cast<int>(k) * (glyphWidth + 1) * glyphScale;
    for (int row = 0; row < glyphHeight * glyphScale; ++row)
      for (int col = 0; col < glyphWidth * glyphScale; ++col)
        if (glyph[row / glyphScale] & (0x10 >> (col / glyphScale)))
          paint(image, glyphLeft + col, top + labelMargin + row, white);
  }
}

}  // namespace

// As the viewer's start-up does it, the title aside.
void runViewer(const std::function<void()> &step) {
  int argc = 1;
  char name[sizeof viewerTitle];
  std::copy(std::begin(viewerTitle), std::end(viewerTitle), name);
  char *argv[] = {name, nullptr};
  glutInit(&argc, argv);
  mainWindowId = openMainWindow(name);
  registerMainWindowHandlers({markedDisplay, reshape, keyboard, mouse, motion, passiveMotion});
  panel = createControlPanel(mainWindowId, viewRotation, &sceneOffset[2]);
  GLUI_Master.set_glutIdleFunc(idle);
  initRendering();
  script = step;
  glutTimerFunc(50, tick, 0);
  glutMainLoop();
  std::exit(1);
}

// Unchecked: callers pass a pixel inside the viewport. Channels as the 8-bit frame stores them.
Vec3 CapturedFrame::pixel(int x, int y) const {
  const e2e::Image::Pixel p = picture.at(x - viewport[0], viewport[3] - 1 - (y - viewport[1]));
  return {p.r / 255.0f, p.g / 255.0f, p.b / 255.0f};
}

double CapturedFrame::depthAt(int x, int y) const {
  return depth[static_cast<size_t>(y - viewport[1]) * viewport[2] + (x - viewport[0])];
}

CapturedFrame captureFrame() {
  CapturedFrame frame{};
  glutSetWindow(mainWindowId);
  // The first frame draws the marker and the axes with GL's initial specular; later ones
  // with the cones' material the previous frame left.
  std::fprintf(stderr, "page-maker: drawing two frames at rest\n");
  display();
  display();
  glFinish();
  glGetIntegerv(GL_VIEWPORT, frame.viewport);
  glGetIntegerv(GL_RED_BITS, &frame.colourBits);
  frame.view = matrix(GL_MODELVIEW_MATRIX);
  frame.projection = matrix(GL_PROJECTION_MATRIX);
  readLighting(frame);
  readBuffers(frame);
  frame.textures[0] = textureImage(TEXTURE_FIRST);
  frame.textures[1] = textureImage(TEXTURE_SECOND);
  glBindTexture(GL_TEXTURE_2D, TEXTURE_SECOND);  // as the frame leaves it
  std::fprintf(stderr, "page-maker: drawing the same frame in feedback mode\n");
  frame.polygons = feedbackFrame();
  return frame;
}

// Numbers after every ring, so that no ring covers a number.
e2e::Image markedFrame(const CapturedFrame &frame, const std::vector<std::pair<int, int>> &pixels) {
  e2e::Image image = frame.picture;
  auto at = [&](size_t k) {
    return std::pair{pixels[k].first - frame.viewport[0], image.height - 1 - (pixels[k].second - frame.viewport[1])};
  };
  for (size_t k = 0; k < pixels.size(); ++k) ring(image, at(k).first, at(k).second);
  for (size_t k = 0; k < pixels.size(); ++k) label(image, at(k).first, at(k).second, static_cast<int>(k) + 1);
  return image;
}

}  // namespace pages
