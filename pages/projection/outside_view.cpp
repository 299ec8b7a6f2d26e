#include "outside_view.h"

#include <GL/freeglut.h>

#include <algorithm>

#include "page_text.h"
#include "scene/frame.h"
#include "scene/scene_constants.h"

namespace pages {

namespace {

// The second camera, in the viewer's eye coordinates: off to the right of the frustum, above
// it and behind the eye, looking at the frustum's middle. The inset looks from the same side
// at the frustum's apex, from a distance small enough to show the near plane.
constexpr double cameraDirection[3] = {0.8, 0.45, 0.4};
constexpr double cameraFieldOfView = 40.0;
constexpr double lookedAt[3] = {0.0, -1.0, -31.0};
constexpr double insetFieldOfView = 25.0;
constexpr int insetMargin = 8, insetWidth = 160, insetHeight = 128;

void camera(double distance, double fieldOfView, const double *at, double aspect, double near) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(fieldOfView, aspect, near, 4 * distance);
  gluLookAt(at[0] + distance * cameraDirection[0], at[1] + distance * cameraDirection[1],
            at[2] + distance * cameraDirection[2], at[0], at[1], at[2], 0, 1, 0);
}

void rectangle(const Frustum &f, double scale, double z) {
  glBegin(GL_LINE_LOOP);
  glVertex3d(f.left * scale, f.bottom * scale, z);
  glVertex3d(f.right * scale, f.bottom * scale, z);
  glVertex3d(f.right * scale, f.top * scale, z);
  glVertex3d(f.left * scale, f.top * scale, z);
  glEnd();
}

// In the viewer's eye coordinates: the eye at the origin, white edges from it through the near
// plane (magenta) to the far plane (cyan), and the line of sight to the vertex in orange.
void drawFrustum(const Frustum &f, const Vec3 &vertex) {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_LIGHTING);
  glLineWidth(2.0f);
  const double far = f.far / f.near;  // the far plane's size over the near one's
  glColor3f(1.0f, 1.0f, 1.0f);
  glBegin(GL_LINES);
  for (double x : {f.left, f.right})
    for (double y : {f.bottom, f.top}) {
      glVertex3d(0, 0, 0);
      glVertex3d(x * far, y * far, -f.far);
    }
  glEnd();
  glColor3f(1.0f, 0.0f, 1.0f);
  rectangle(f, 1.0, -f.near);
  glColor3f(0.0f, 1.0f, 1.0f);
  rectangle(f, far, -f.far);
  glColor3f(1.0f, 0.5f, 0.0f);
  glBegin(GL_LINES);
  glVertex3d(0, 0, 0);
  glVertex3d(vertex[0], vertex[1], vertex[2]);
  glEnd();
  glColor3f(1.0f, 1.0f, 1.0f);
  glPointSize(7.0f);
  glBegin(GL_POINTS);
  glVertex3d(0, 0, 0);
  glEnd();
}

// The scene lit as in the viewer: the second camera rides on the projection matrix, so the
// frame's own model-view still takes the scene and the light to the viewer's eye coordinates.
void drawScene() {
  const scene::Numbers &numbers = scene::constants;
  frame::modelView(numbers);
  frame::colourMaterial(numbers);
  frame::lightPosition(numbers);
  GLUquadric *quadric = frame::newQuadric();
  if (quadric == nullptr) fail("GLU has no memory for a quadric");
  frame::marker(quadric, numbers);
  frame::axes(quadric);
  frame::material(numbers);
  frame::texturedCones(quadric, numbers);
  gluDeleteQuadric(quadric);
}

// Where the second camera puts an eye-coordinate point, in the window.
std::pair<int, int> seenAt(const int *viewport, const Vec3 &p) {
  Mat4 projection{};
  glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
  const Vec3 ndc = lighting::point(projection, p);
  return {static_cast<int>(viewport[0] + (ndc[0] + 1) * viewport[2] / 2),
          static_cast<int>(viewport[1] + (ndc[1] + 1) * viewport[3] / 2)};
}

void clearDepthTo(double distance, const Frustum &f) {
  frame::clear();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(f.left, f.right, f.bottom, f.top, f.near, f.far);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const double x = 2 * f.right / f.near * distance, y = 2 * f.top / f.near * distance;
  glBegin(GL_QUADS);  // past the view on every side
  glVertex3d(-x, -y, -distance);
  glVertex3d(x, -y, -distance);
  glVertex3d(x, y, -distance);
  glVertex3d(-x, y, -distance);
  glEnd();
}

}  // namespace

e2e::Image outsideView(const CapturedFrame &frame, const Frustum &frustum, const Vec3 &vertex) {
  const int *vp = frame.viewport;
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  frame::clear();
  camera(outsideDistance, cameraFieldOfView, lookedAt, static_cast<double>(vp[2]) / vp[3], 1.0);
  drawScene();
  drawFrustum(frustum, vertex);
  const std::pair<int, int> mark = seenAt(vp, vertex);
  // The inset, top left, has a clear background and the frustum alone.
  glViewport(vp[0] + insetMargin, vp[1] + vp[3] - insetMargin - insetHeight, insetWidth,
             insetHeight);
  glScissor(vp[0] + insetMargin, vp[1] + vp[3] - insetMargin - insetHeight, insetWidth,
            insetHeight);
  glEnable(GL_SCISSOR_TEST);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const double apex[3] = {0.0, 0.0, -frustum.near / 2};
  camera(insetDistance, insetFieldOfView, apex, static_cast<double>(insetWidth) / insetHeight,
         insetDistance / 100);
  drawFrustum(frustum, vertex);
  glPopAttrib();
  CapturedFrame shown{};
  std::copy(vp, vp + 4, shown.viewport);
  shown.picture = backBuffer(vp);
  frameAround(shown.picture, insetMargin, insetMargin, insetWidth, insetHeight);
  return markedFrame(shown, {mark});
}

uint32_t frameDepthSteps(int x, int y, int depthBits) {
  display();  // the swap leaves the depth buffer as the frame left it
  return depthSteps(x, y, depthBits);
}

uint32_t squareDepthSteps(const Frustum &frustum, double distance, int x, int y, int depthBits) {
  clearDepthTo(distance, frustum);
  return depthSteps(x, y, depthBits);
}

}  // namespace pages
