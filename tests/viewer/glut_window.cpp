/*
 * Opens GLUT windows for in-process tests and pumps their events one pass at a time, so control
 * returns to the test between passes.
 */
#include "glut_window.h"

#include <GL/freeglut.h>

#include "e2e.h"
#include "scene/frame.h"

namespace viewer_test {

int openGlutWindow(int width, int height, int x, int y) {
  static bool initialised = false;
  // freeglut ends the process on a second glutInit, so later calls must skip it.
  if (!initialised) {
    int argc = 1;
    char name[] = "viewer_test";
    char *argv[] = {name, nullptr};
    glutInit(&argc, argv);
    initialised = true;
  }
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowSize(width, height);
  glutInitWindowPosition(x, y);
  const int id = glutCreateWindow("viewer test");
  glutDisplayFunc(display);
  return id;
}

bool processEventsUntil(const std::function<bool()> &condition) {
  return e2e::waitUntil([&] {
    glutMainLoopEvent();
    return condition();
  });
}

}  // namespace viewer_test
