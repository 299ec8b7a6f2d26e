#include "app/control_panel.h"

#include <GL/glui.h>

// The controls write straight into the variables they are bound to and call no callback.
GLUI *createControlPanel(int mainWindow, float *rotation, float *zoom, float spin) {
  GLUI *panel = GLUI_Master.create_glui_subwindow(mainWindow, GLUI_SUBWINDOW_BOTTOM);
  if (panel == nullptr) {
    return nullptr;
  }
  panel->set_main_gfx_window(mainWindow);
  if (GLUI_Rotation *ball = panel->add_rotation("Rotacao", rotation, -1)) {
    ball->set_spin(spin);
  }
  panel->add_column(false);
  if (GLUI_Translation *zoomControl =
          panel->add_translation("Zoom", GLUI_TRANSLATION_Z, zoom, -1)) {
    zoomControl->set_speed(zoomSpeed);
  }
  return panel;
}
