/*
 * Maps a scene point to window pixels by setting the shared view state, drawing one frame and
 * reading its matrices back; the shared state stays changed afterwards.
 */
#include "scene_projection.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

#include "app/shared_state.h"
#include "glut_window.h"
#include "scene/frame.h"

namespace viewer_test {
namespace {

// Out of the way of the viewer's window, whatever size the tests give it.
void ensureOwnContext() {
  static const int window = openGlutWindow(16, 16, 1250, 1000);
  glutSetWindow(window);
}

}  // namespace

ScreenPoint project(const View &view, double x, double y, double z) {
  ensureOwnContext();
  const int freeHeight = view.height - view.panelHeight;
  aspectRatio = static_cast<float>(view.width) / static_cast<float>(freeHeight);
  sceneOffset[2] = view.zoom;
  // Indices 0, 5, 10 and 15 are the diagonal, so this is the identity: an unturned scene.
  for (int i = 0; i < 16; ++i) viewRotation[i] = (i % 5 == 0) ? 1.0f : 0.0f;
  display();

  GLdouble modelView[16], projection[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  const GLint viewport[4] = {0, view.panelHeight, view.width, freeHeight};
  GLdouble wx = 0, wy = 0, wz = 0;
  gluProject(x, y, z, modelView, projection, viewport, &wx, &wy, &wz);
  // gluProject counts y from the bottom: in a window 500 high, 290 becomes 210 from the top.
  return {wx, view.height - wy};
}

}  // namespace viewer_test
