// The toolkit's state; the GLUT callbacks it installs, each named after the hook it fills;
// and its entry points: GLUI_Master, the panel's building calls and the controls' settings,
// each returning with the window current that was current when it was called. The window
// callbacks find their panel by the current window, which GLUT sets to the window of the
// event.
#include "toolkit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <memory>

#include <GL/glui.h>
#include "platform/glut.h"

GLUI_Master_Object GLUI_Master;

namespace glui_detail {

Toolkit &toolkit() {
  static Toolkit state;
  return state;
}

namespace {

Panel &self(GLUI *panel) { return *static_cast<Panel *>(panel); }

const char *orEmpty(const char *text) { return text != nullptr ? text : ""; }

// Says on stderr why `call` builds nothing: it was given `value` for `what`, and only
// `supported` is built. nullptr, for the call to return.
std::nullptr_t refuse(const char *call, const char *what, long value, const char *supported,
                      int supportedValue) {
  std::fprintf(stderr, "glui: %s: %s %ld is not supported; only %s (%d) is\n", call, what, value,
               supported, supportedValue);
  return nullptr;
}

// The panel whose window is `window`, or nullptr.
Panel *panelOfWindow(int window) {
  for (const auto &panel : toolkit().panels)
    if (panel->window() == window) return panel.get();
  return nullptr;
}

// Sum of the heights of the panels docked along the bottom of `window`.
int bottomPanelsHeight(int window) {
  int height = 0;
  for (const auto &panel : toolkit().panels)
    if (panel->parentWindow() == window) height += panel->height();
  return height;
}

void onDisplay() {
  if (Panel *panel = panelOfWindow(glutGetWindow())) panel->display();
}

void onReshape(int, int) {
  if (Panel *panel = panelOfWindow(glutGetWindow())) panel->reshape();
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
  if (state.userIdle != nullptr) state.userIdle();
}

}  // namespace glui_detail

using glui_detail::CurrentWindowGuard;
using glui_detail::orEmpty;
using glui_detail::refuse;
using glui_detail::self;
using glui_detail::toolkit;

GLUI *GLUI_Master_Object::create_glui_subwindow(int parent_window, long flags) {
  if (flags != GLUI_SUBWINDOW_BOTTOM) {
    return refuse("create_glui_subwindow", "placement", flags, "GLUI_SUBWINDOW_BOTTOM",
                  GLUI_SUBWINDOW_BOTTOM);
  }
  CurrentWindowGuard guard;
  if (parent_window > 0) glutSetWindow(parent_window);
  if (parent_window <= 0 || glutGetWindow() != parent_window) {
    std::fprintf(stderr, "glui: create_glui_subwindow: there is no window %d to dock a panel to\n",
                 parent_window);
    return nullptr;
  }
  auto &panels = toolkit().panels;
  panels.push_back(std::make_unique<glui_detail::Panel>(parent_window, glutGet(GLUT_WINDOW_WIDTH),
                                                        glutGet(GLUT_WINDOW_HEIGHT)));
  return panels.back().get();
}

void GLUI_Master_Object::set_glutIdleFunc(void (*f)()) {
  toolkit().userIdle = f;
  glutIdleFunc(glui_detail::onIdle);
}

// No result is negative, so the area can always go to glViewport as it is.
void GLUI_Master_Object::get_viewport_area(int *x, int *y, int *w, int *h) {
  const int window = glutGetWindow();
  int width = 0, height = 0, docked = 0;
  if (window != 0) {
    width = glutGet(GLUT_WINDOW_WIDTH);
    height = glutGet(GLUT_WINDOW_HEIGHT);
    docked = glui_detail::bottomPanelsHeight(window);
  }
  if (x != nullptr) *x = 0;
  if (y != nullptr) *y = std::max(docked, 0);
  if (w != nullptr) *w = std::max(width, 0);
  if (h != nullptr) *h = std::max(height - docked, 0);
}

void GLUI::set_main_gfx_window(int window_id) { self(this).setMainGraphicsWindow(window_id); }

GLUI_Rotation *GLUI::add_rotation(const char *name, float *live_var, int id,
                                  GLUI_Update_CB callback) {
  CurrentWindowGuard guard;
  return self(this).add(
      std::make_unique<glui_detail::RotationControl>(orEmpty(name), live_var, id, callback));
}

void GLUI::add_column(int draw_bar) { self(this).startColumn(draw_bar != 0); }

GLUI_Translation *GLUI::add_translation(const char *name, int trans_type, float *live_var, int id,
                                        GLUI_Update_CB callback) {
  if (trans_type != GLUI_TRANSLATION_Z) {
    return refuse("add_translation", "translation type", trans_type, "GLUI_TRANSLATION_Z",
                  GLUI_TRANSLATION_Z);
  }
  CurrentWindowGuard guard;
  return self(this).add(
      std::make_unique<glui_detail::TranslationControl>(orEmpty(name), live_var, id, callback));
}

void GLUI_Rotation::set_spin(float damping_factor) {
  // Below 0 there is nothing to spin; above 1 a spin would speed up without end.
  spinFactor_ = damping_factor > 0.0f ? std::min(damping_factor, 1.0f) : 0.0f;
}

void GLUI_Translation::set_speed(float speed) {
  // A speed that is not a number would turn every later value into one.
  if (std::isfinite(speed)) speed_ = speed;
}
