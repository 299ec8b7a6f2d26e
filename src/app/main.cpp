// The viewer's start-up: the main window and its callbacks, the control panel bound to the
// view state, the rendering set-up, then GLUT's event loop for good.
#include <cstdio>

#include <GL/glui.h>
#include "platform/glut.h"
#include "platform/standard_streams.h"

#include "app/control_panel.h"
#include "app/main_window.h"
#include "app/shared_state.h"
#include "app/window_handlers.h"
#include "scene/frame.h"
#include "scene/rendering_setup.h"

int main(int argc, char **argv) {
  // Before anything opens a descriptor: 0, 1 and 2 open, and SIGPIPE no end of the viewer.
  platform::secureStandardStreams();
  // What the viewer prints goes out at once, also into a file or a pipe, where the stream
  // would hold it until the program exits: a viewer that a signal ends still leaves its lines.
  // Unbuffered rather than by line, since one message has no line break.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  glutInit(&argc, argv);
  mainWindowId = openMainWindow(argv[0]);
  registerMainWindowHandlers({display, reshape, keyboard, mouse, motion, passiveMotion});

  // The controls write straight into the view state; every frame reads it.
  panel = createControlPanel(mainWindowId, viewRotation, &sceneOffset[2]);
  // Through the toolkit, whose idle pass drives the ball's spin before calling idle.
  GLUI_Master.set_glutIdleFunc(idle);

  initRendering();
  glutMainLoop();
  return 0;
}
