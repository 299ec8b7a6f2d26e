// A small program for the end-to-end tests: the viewer's own main window and panel, made by
// the viewer's own set-up, with callbacks of its own that report instead of drawing. It
// prints its live variables whenever they change, each of its own window's events, the
// panel's count of drawings whenever it grows, and a count of idle passes with the time
// every hundred passes, one flushed line each on stdout.
//   panel_host [--spin DAMPING]   (the ball's spin factor; 1, undamped, as the viewer's)
#include <GL/glui.h>
#include "platform/glut.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/control_panel.h"
#include "app/main_window.h"
#include "command_line.h"
#include "toolkit.h"

namespace {

int mainWindowId = 0;
float viewRotation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float sceneOffset[3] = {0.0f, 0.0f, 0.0f};

float printedRotation[16];
float printedZoom;
bool printedAny = false;
unsigned long printedPanelDrawings = 0;
unsigned long idlePasses = 0;
constexpr unsigned long kIdleReportEvery = 100;

void printLine(const char *format, ...) __attribute__((format(printf, 1, 2)));
void printLine(const char *format, ...) {
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  std::putchar('\n');
  std::fflush(stdout);
}

void printLiveVariablesIfChanged() {
  if (!printedAny || std::memcmp(printedRotation, viewRotation, sizeof viewRotation) != 0) {
    std::memcpy(printedRotation, viewRotation, sizeof viewRotation);
    char text[16 * 20] = "";
    for (float v : viewRotation) std::snprintf(text + std::strlen(text), 20, " %.9g", v);
    printLine("rotation%s", text);
  }
  if (!printedAny || printedZoom != sceneOffset[2]) {
    printedZoom = sceneOffset[2];
    printLine("zoom %.9g", sceneOffset[2]);
  }
  printedAny = true;
}

// Printed before this pass's live variables: the drawings counted came before its step.
void printPanelDrawingsIfMore() {
  const unsigned long drawn = glui_detail::toolkit().panelRedraws;
  if (drawn == printedPanelDrawings) return;
  printedPanelDrawings = drawn;
  printLine("panel drawn %lu", drawn);
}

void display() {
  glClearColor(0.1f, 0.1f, 0.2f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glutSwapBuffers();
}

void reshape(int width, int height) {
  int x, y, w, h;
  GLUI_Master.get_viewport_area(&x, &y, &w, &h);
  glViewport(x, y, w, h);
  printLine("reshape %d %d viewport %d %d %d %d", width, height, x, y, w, h);
  glutPostRedisplay();
}

void keyboard(unsigned char key, int x, int y) {
  printLine("key %d %d %d", key, x, y);
  if (key == 27) std::exit(0);
}

void mouse(int button, int state, int x, int y) {
  printLine("mouse %d %d %d %d", button, state, x, y);
  glutPostRedisplay();
}

void motion(int x, int y) {
  printLine("motion %d %d", x, y);
  glutPostRedisplay();
}

void passiveMotion(int x, int y) { printLine("passive %d %d", x, y); }

void idle() {
  printPanelDrawingsIfMore();
  printLiveVariablesIfChanged();
  if (++idlePasses % kIdleReportEvery == 0)
    printLine("idle %lu ms %d", idlePasses, glutGet(GLUT_ELAPSED_TIME));
  if (glutGetWindow() != mainWindowId) glutSetWindow(mainWindowId);
  glutPostRedisplay();
}

}  // namespace

int main(int argc, char **argv) {
  glutInit(&argc, argv);
  double spin = ballSpin;
  command_line::CommandLine({{"spin", "DAMPING", command_line::numberInto(spin, 0)}})
      .parse(argc, argv);
  mainWindowId = openMainWindow("panel_host");
  registerMainWindowHandlers({display, reshape, keyboard, mouse, motion, passiveMotion});

  createControlPanel(mainWindowId, viewRotation, &sceneOffset[2], static_cast<float>(spin));
  GLUI_Master.set_glutIdleFunc(idle);

  printLine("window %d current %d", mainWindowId, glutGetWindow());
  glutMainLoop();
  return 0;
}
