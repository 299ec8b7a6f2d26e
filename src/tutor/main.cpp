// The tutor's start-up: the viewer's main window, panel and rendering set-up, drawn each frame
// from the live scene, and beside them the pane of the frame's calls.
#include <algorithm>
#include <cstdio>

#include <GL/glui.h>
#include "platform/glut.h"
#include "platform/standard_streams.h"

#include "app/control_panel.h"
#include "app/main_window.h"
#include "app/shared_state.h"
#include "app/window_handlers.h"
#include "calls.h"
#include "live_scene.h"
#include "pane.h"
#include "scene/rendering_setup.h"

namespace {

constexpr char paneTitle[] = "tutor: the frame's calls";
// Right of the main window, which stands at (200, 200) and is 500 wide; higher, since the
// pane is taller.
constexpr int paneX = 710, paneY = 40;

// In either window: r resets, p prints the calls; Escape ends the tutor as it ends the viewer.
void tutorKeys(unsigned char key, int x, int y) {
  switch (key) {
    case 'r':
      tutor::reset();
      tutor::redrawPane();
      break;
    case 'p':
      tutor::printCalls(stdout);
      break;
    default:
      keyboard(key, x, y);
  }
}

// The pane shows Zoom's value and the ball's matrix too, which the panel changes.
void sceneAndPane() {
  static float shownRotation[16], shownZoom;
  tutor::display();
  if (!std::equal(viewRotation, viewRotation + 16, shownRotation) || sceneOffset[2] != shownZoom) {
    std::copy(viewRotation, viewRotation + 16, shownRotation);
    shownZoom = sceneOffset[2];
    tutor::redrawPane();
  }
}

}  // namespace

int main(int argc, char **argv) {
  platform::secureStandardStreams();
  std::setvbuf(stdout, nullptr, _IONBF, 0);  // as the viewer's, its lines out at once
  tutor::reset();                            // the viewer's numbers, made before main, copied now
  glutInit(&argc, argv);
  mainWindowId = openMainWindow(argv[0]);
  registerMainWindowHandlers({sceneAndPane, reshape, tutorKeys, mouse, motion, passiveMotion});
  panel = createControlPanel(mainWindowId, viewRotation, &sceneOffset[2]);
  GLUI_Master.set_glutIdleFunc(idle);

  tutor::openPane(paneX, paneY, paneTitle, tutorKeys);
  glutSetWindow(mainWindowId);  // the set-up belongs to the scene's context
  initRendering();
  glutMainLoop();
  return 0;
}
