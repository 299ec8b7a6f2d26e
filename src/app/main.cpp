// The viewer's start-up: the main window and its callbacks, the control panel bound to the
// view state, the rendering set-up, then GLUT's event loop for good.
#include <GL/glui.h>
#include "platform/glut.h"

#include "app/control_panel.h"
#include "app/shared_state.h"
#include "app/window_handlers.h"
#include "scene/frame.h"
#include "scene/rendering_setup.h"

namespace {

constexpr int windowWidth = 500;
constexpr int windowHeight = 500;
constexpr int windowX = 200;
constexpr int windowY = 200;

}  // namespace

int main(int argc, char **argv) {
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowSize(windowWidth, windowHeight);
  glutInitWindowPosition(windowX, windowY);
  mainWindowId = glutCreateWindow(argv[0]);

  // Registered with GLUT itself, not through the toolkit: the panel's own events never
  // reach these handlers.
  glutDisplayFunc(display);
  glutReshapeFunc(reshape);
  glutKeyboardFunc(keyboard);
  glutMouseFunc(mouse);
  glutMotionFunc(motion);
  glutPassiveMotionFunc(passiveMotion);

  // The controls write straight into the view state; every frame reads it.
  panel = createControlPanel(mainWindowId, viewRotation, &sceneOffset[2]);
  // Through the toolkit, whose idle pass drives the ball's spin before calling idle.
  GLUI_Master.set_glutIdleFunc(idle);

  initRendering();
  glutMainLoop();
  return 0;
}
