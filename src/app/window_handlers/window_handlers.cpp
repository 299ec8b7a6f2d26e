#include "app/window_handlers.h"

#include <GL/glui.h>
#include "platform/glut.h"

#include <cmath>
#include <cstdlib>

#include "app/shared_state.h"

namespace {

constexpr unsigned char escapeKey = 27;

}  // namespace

// The size GLUT passes is not used: the viewport is the part of the window the panel
// leaves free, so the scene never draws under the panel's strip.
void reshape(int, int) {
  int x = 0, y = 0, w = 0, h = 0;
  GLUI_Master.get_viewport_area(&x, &y, &w, &h);
  glViewport(x, y, w, h);
  // A window no taller than the panel leaves a viewport without height. Nothing is drawn
  // into it, so the last finite ratio is kept instead of an infinity (or a NaN when the
  // width is 0 too) that would reach glFrustum; the next real height replaces it.
  const float ratio = static_cast<float>(w) / static_cast<float>(h);
  if (std::isfinite(ratio)) {
    aspectRatio = ratio;
  }
  glutPostRedisplay();
}

// exit runs the standard exit processing, so whatever is buffered on stdout is written.
void keyboard(unsigned char key, int, int) {
  if (key == escapeKey) {
    std::exit(0);
  }
}

void mouse(int, int, int, int) { glutPostRedisplay(); }

void motion(int, int) { glutPostRedisplay(); }

void passiveMotion(int, int) { glutPostRedisplay(); }

// The toolkit's idle pass may leave a panel's window current; the redraw is for the main
// window, which is left current.
void idle() {
  if (glutGetWindow() != mainWindowId) {
    glutSetWindow(mainWindowId);
  }
  glutPostRedisplay();
}
