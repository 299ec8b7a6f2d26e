/*
 * Routes each GLUT window event to the panel of the current window, and drops it if there is none.
 * installPanelCallbacks hooks up a single window, whereas onIdle is registered through
 * set_glutIdleFunc and serves all panels.
 */
#include "glut_callbacks.h"

#include <GL/glut.h>

#include "toolkit.h"

namespace glui_detail {
namespace {

void onDisplay() {
  if (Panel *panel = panelOfWindow(glutGetWindow())) panel->display();
}

void onReshape(int width, int height) {
  if (Panel *panel = panelOfWindow(glutGetWindow())) panel->reshape(width, height);
}

void onMouse(int button, int state, int x, int y) {
  if (Panel *panel = panelOfWindow(glutGetWindow())) panel->mouse(button, state, x, y);
}

void onMotion(int x, int y) {
  if (Panel *panel = panelOfWindow(glutGetWindow())) panel->motion(x, y);
}

void onKeyboard(unsigned char key, int, int) {
  if (Panel *panel = panelOfWindow(glutGetWindow())) panel->keyboard(key);
}

}  // namespace

void installPanelCallbacks() {
  glutDisplayFunc(onDisplay);
  glutReshapeFunc(onReshape);
  glutMouseFunc(onMouse);
  glutMotionFunc(onMotion);
  glutKeyboardFunc(onKeyboard);
}

void onIdle() {
  Toolkit &state = toolkit();
  for (const auto &panel : state.panels) panel->idle();
  // Runs after the panels, so it sees what their idle steps changed.
  if (state.userIdle != nullptr) state.userIdle();
}

}  // namespace glui_detail
