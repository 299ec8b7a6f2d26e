// GLUI_Master and the panel's building calls: the toolkit's public entry points. Each
// returns with the window current that was current when it was called.
#include <cstdio>
#include <memory>

#include <GL/glui.h>
#include <GL/glut.h>

#include "current_window.h"
#include "glut_callbacks.h"
#include "rotation_control.h"
#include "toolkit.h"
#include "translation_control.h"
#include "viewport_area.h"

GLUI_Master_Object GLUI_Master;

namespace {

// The downcast holds because GLUI's constructor is protected and the toolkit creates only Panel
// objects.
glui_detail::Panel &self(GLUI *panel) { return *static_cast<glui_detail::Panel *>(panel); }

const char *orEmpty(const char *text) { return text != nullptr ? text : ""; }

}  // namespace

GLUI *GLUI_Master_Object::create_glui_subwindow(int parent_window, long flags) {
  // The default flags of 0 are refused here too, before any window call.
  if (flags != GLUI_SUBWINDOW_BOTTOM) {
    std::fprintf(stderr,
                 "glui: create_glui_subwindow: placement %ld is not supported; "
                 "only GLUI_SUBWINDOW_BOTTOM (%d) is\n",
                 flags, GLUI_SUBWINDOW_BOTTOM);
    return nullptr;
  }
  glui_detail::CurrentWindowGuard guard;
  if (parent_window > 0) glutSetWindow(parent_window);
  // GLUT keeps the current window when asked for one that does not exist, so comparing afterwards
  // shows whether the parent is there.
  if (parent_window <= 0 || glutGetWindow() != parent_window) {
    std::fprintf(stderr, "glui: create_glui_subwindow: there is no window %d to dock a panel to\n",
                 parent_window);
    return nullptr;
  }
  // Read the size now, while the parent is current: glutCreateSubWindow makes the new window
  // current.
  const int parentWidth = glutGet(GLUT_WINDOW_WIDTH);
  const int parentHeight = glutGet(GLUT_WINDOW_HEIGHT);

  // The panel needs no depth buffer, whatever the application asked for its own windows.
  const unsigned int applicationMode = static_cast<unsigned int>(glutGet(GLUT_INIT_DISPLAY_MODE));
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE);
  const int height = glui_detail::emptyPanelHeight();
  // y counts down from the parent's top: a 12-pixel panel in a 600-pixel parent starts at 588.
  const int window = glutCreateSubWindow(parent_window, 0, parentHeight - height, parentWidth, height);
  // The display mode is global to GLUT, so it is put back for the windows the application creates
  // next.
  glutInitDisplayMode(applicationMode);
  // Relies on the new subwindow still being current.
  glui_detail::installPanelCallbacks();

  auto &panels = glui_detail::toolkit().panels;
  panels.push_back(
      std::make_unique<glui_detail::Panel>(window, parent_window, parentWidth, parentHeight));
  // The list holds panels by pointer, so this address stays valid as more are added.
  return panels.back().get();
}

void GLUI_Master_Object::set_glutIdleFunc(void (*f)()) {
  glui_detail::toolkit().userIdle = f;
  // GLUT gets onIdle even when f is null, so the panels keep their idle pass.
  glutIdleFunc(glui_detail::onIdle);
}

void GLUI_Master_Object::get_viewport_area(int *x, int *y, int *w, int *h) {
  const int window = glutGetWindow();
  glui_detail::ViewportArea area;
  if (window != 0) {
    area = glui_detail::freeArea(glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT),
                                 glui_detail::bottomPanelsHeight(window));
  }
  // With no current window, the area's default values are reported; a caller may pass null for a
  // value it does not want.
  if (x != nullptr) *x = area.x;
  if (y != nullptr) *y = area.y;
  if (w != nullptr) *w = area.width;
  if (h != nullptr) *h = area.height;
}

// An id of 0 turns off the main window's redisplay on value changes.
void GLUI::set_main_gfx_window(int window_id) { self(this).setMainGraphicsWindow(window_id); }

GLUI_Rotation *GLUI::add_rotation(const char *name, float *live_var, int id,
                                  GLUI_Update_CB callback) {
  glui_detail::CurrentWindowGuard guard;
  // The panel takes ownership; the caller gets a plain pointer that it must not delete.
  return self(this).add(
      std::make_unique<glui_detail::RotationControl>(orEmpty(name), live_var, id, callback));
}

// An empty column adds no height, so the window needs no refitting until a control is added.
void GLUI::add_column(int draw_bar) { self(this).startColumn(draw_bar != 0); }

GLUI_Translation *GLUI::add_translation(const char *name, int trans_type, float *live_var, int id,
                                        GLUI_Update_CB callback) {
  // Refused before a control is made, so the panel's layout stays as it was.
  if (trans_type != GLUI_TRANSLATION_Z) {
    std::fprintf(stderr,
                 "glui: add_translation: translation type %d is not supported; "
                 "only GLUI_TRANSLATION_Z (%d) is\n",
                 trans_type, GLUI_TRANSLATION_Z);
    return nullptr;
  }
  glui_detail::CurrentWindowGuard guard;
  return self(this).add(
      std::make_unique<glui_detail::TranslationControl>(orEmpty(name), live_var, id, callback));
}
