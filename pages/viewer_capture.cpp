#include "viewer_capture.h"

#include <GL/freeglut.h>
#include <GL/glui.h>
#include <GL/glx.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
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

void (*frameDisplay)() = display;

namespace {

constexpr int vertexFloats = 3 + 4 + 4;  // GL_3D_COLOR_TEXTURE: x y z, r g b a, s t r q

std::function<void()> script;

void tick(int) {
  script();
  glutTimerFunc(50, tick, 0);
}

// Four values of light 0's, the front material's or the light model's, as GL reads them back.
template <typename Get, typename... Which>
Vec4 four(Get get, Which... which) {
  GLfloat v[4] = {0, 0, 0, 0};
  get(which..., v);
  return {v[0], v[1], v[2], v[3]};
}

Vec4 light0(GLenum name) { return four(glGetLightfv, GL_LIGHT0, name); }
Vec4 front(GLenum name) { return four(glGetMaterialfv, GL_FRONT, name); }

// Read after the second frame, which leaves what the first left, the cones' material included.
void readLighting(CapturedFrame &frame) {
  frame.light = {light0(GL_AMBIENT),
                 light0(GL_DIFFUSE),
                 light0(GL_SPECULAR),
                 {},
                 light0(GL_CONSTANT_ATTENUATION)[0],
                 light0(GL_LINEAR_ATTENUATION)[0],
                 light0(GL_QUADRATIC_ATTENUATION)[0]};
  frame.lightEyePosition = light0(GL_POSITION);
  frame.material = {front(GL_EMISSION), front(GL_AMBIENT), front(GL_DIFFUSE), front(GL_SPECULAR),
                    front(GL_SHININESS)[0]};
  frame.modelAmbient = four(glGetFloatv, GL_LIGHT_MODEL_AMBIENT);
  frame.twoSided = four(glGetFloatv, GL_LIGHT_MODEL_TWO_SIDE)[0] != 0;
  frame.localViewer = four(glGetFloatv, GL_LIGHT_MODEL_LOCAL_VIEWER)[0] != 0;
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
// window's front buffer, so the frame is read as the server shows it, once the server has
// taken the swap that GLUT's own connection sent.
e2e::Image presentedWindow() {
  XSync(glXGetCurrentDisplay(), False);
  const std::optional<e2e::WindowId> window = e2e::findWindow(viewerTitle);
  if (!window) fail("the viewer's window is not on the server");
  return e2e::grab(*window);
}

// The screenshot covers the whole window, rows from the top; GL counts them from the bottom.
void readBuffers(CapturedFrame &frame) {
  const int x = frame.viewport[0], y = frame.viewport[1], w = frame.viewport[2],
            h = frame.viewport[3];
  const e2e::Image shot = presentedWindow();
  frame.picture = {w, h, {}};
  for (int row = shot.height - y - h; row < shot.height - y; ++row) {
    const auto from = shot.rgb.begin() + 3 * (static_cast<size_t>(row) * shot.width + x);
    frame.picture.rgb.insert(frame.picture.rgb.end(), from, from + 3 * w);
  }
  // Depth is not swapped: the buffer still holds the frame's.
  frame.depth.resize(static_cast<size_t>(w) * h);
  glReadPixels(x, y, w, h, GL_DEPTH_COMPONENT, GL_FLOAT, frame.depth.data());
}

FeedbackPolygon polygon(const GLfloat *v, int count) {
  FeedbackPolygon polygon{};
  for (int k = 0; k < count; ++k, v += vertexFloats)
    polygon.vertices.push_back({{v[0], v[1], v[2]}, {v[3], v[4], v[5], v[6]}, v[7], v[8]});
  for (int k = 0; k < count; ++k) {
    const Vec3 &a = polygon.vertices[k].window, &b = polygon.vertices[(k + 1) % count].window;
    polygon.area += a[0] * b[1] - b[0] * a[1];
  }
  polygon.backFacing = polygon.area < 0.0;
  return polygon;
}

// The frame draws filled polygons alone: each record is the token, the count, the vertices.
// GL writes whole records and says how many floats, so every read lies inside.
std::vector<FeedbackPolygon> feedbackFrame() {
  std::vector<GLfloat> buffer(1 << 20);  // a frame's some 500 triangles, several times over
  glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
  glRenderMode(GL_FEEDBACK);
  frameDisplay();
  const GLint used = glRenderMode(GL_RENDER);
  if (used < 0) fail("the feedback buffer overflowed");
  std::vector<FeedbackPolygon> polygons;
  for (GLint at = 0; at < used;) {
    if (buffer[at] != GL_POLYGON_TOKEN) fail("the frame's feedback holds more than polygons");
    const int count = static_cast<int>(buffer[at + 1]);
    polygons.push_back(polygon(&buffer[at + 2], count));
    at += 2 + count * vertexFloats;
  }
  return polygons;
}

}  // namespace

// As the viewer's start-up does it, the title aside.
void runViewer(const std::function<void()> &step) {
  int argc = 1;
  std::string name = viewerTitle;
  char *argv[] = {name.data(), nullptr};
  glutInit(&argc, argv);
  mainWindowId = openMainWindow(viewerTitle);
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
  frameDisplay();
  frameDisplay();
  glGetIntegerv(GL_VIEWPORT, frame.viewport);
  glGetIntegerv(GL_RED_BITS, &frame.colourBits);
  glGetIntegerv(GL_DEPTH_BITS, &frame.depthBits);
  double range[2] = {0, 1};
  glGetDoublev(GL_DEPTH_RANGE, range);
  frame.depthRange = {range[0], range[1]};
  frame.view = matrix(GL_MODELVIEW_MATRIX);
  frame.projection = matrix(GL_PROJECTION_MATRIX);
  readLighting(frame);
  readBuffers(frame);
  frame.textures[0] = textureImage(TEXTURE_FIRST);
  frame.textures[1] = textureImage(TEXTURE_SECOND);  // the one the frame leaves bound
  frame.polygons = feedbackFrame();
  return frame;
}

std::optional<CoveringTriangle> CapturedFrame::nearestAt(double x, double y) const {
  std::optional<CoveringTriangle> found;
  for (const FeedbackPolygon &polygon : polygons)
    for (size_t k = 1; k + 1 < polygon.vertices.size(); ++k) {  // a clipped polygon is a fan
      const Vec3 &a = polygon.vertices[0].window, &b = polygon.vertices[k].window,
                 &c = polygon.vertices[k + 1].window;
      const double d = (b[1] - c[1]) * (a[0] - c[0]) + (c[0] - b[0]) * (a[1] - c[1]);
      if (std::fabs(d) < 1e-9) continue;
      const double wa = ((b[1] - c[1]) * (x - c[0]) + (c[0] - b[0]) * (y - c[1])) / d;
      const double wb = ((c[1] - a[1]) * (x - c[0]) + (a[0] - c[0]) * (y - c[1])) / d;
      const CoveringTriangle t{
          {a, b, c}, {wa, wb, 1 - wa - wb}, wa * a[2] + wb * b[2] + (1 - wa - wb) * c[2]};
      if (t.weights[0] >= 0 && t.weights[1] >= 0 && t.weights[2] >= 0 &&
          (!found || t.depth < found->depth))
        found = t;
    }
  return found;
}

e2e::Image backBuffer(const int *viewport) {
  const int w = viewport[2], h = viewport[3];
  std::vector<uint8_t> rows(static_cast<size_t>(w) * h * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(viewport[0], viewport[1], w, h, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
  e2e::Image image{w, h, {}};
  for (int row = h - 1; row >= 0; --row) {
    const auto from = rows.begin() + 3 * static_cast<size_t>(row) * w;
    image.rgb.insert(image.rgb.end(), from, from + 3 * w);
  }
  return image;
}

uint32_t depthSteps(int x, int y, int depthBits) {
  GLuint depth = 0;  // as GL_UNSIGNED_INT holds it: the stored steps in the top bits
  glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &depth);
  return depth >> (32 - depthBits);
}

e2e::Image markedFrame(const CapturedFrame &frame, const std::vector<std::pair<int, int>> &pixels) {
  std::vector<std::pair<int, int>> own;
  for (const auto &[x, y] : pixels)
    own.emplace_back(x - frame.viewport[0], frame.viewport[3] - 1 - (y - frame.viewport[1]));
  return markedPicture(frame.picture, own);
}

}  // namespace pages
