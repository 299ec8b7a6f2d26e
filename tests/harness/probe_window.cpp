// A tiny GLUT program for the support library's own tests: a 200 × 150 red window titled
// "e2e probe" with a green 50 × 40 subwindow at (10, 10), printing what it receives.
#include <GL/freeglut.h>

#include <cstdio>

namespace {

const char *modifiers() {
  const int m = glutGetModifiers();
  if (m & GLUT_ACTIVE_SHIFT) return "shift";
  if (m & GLUT_ACTIVE_CTRL) return "ctrl";
  return "none";
}

void displayMain() {
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glutSwapBuffers();
  static bool first = true;
  if (first) std::printf("shown\n");
  first = false;
}

void displaySub() {
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glutSwapBuffers();
}

void mouse(int button, int state, int x, int y) {
  std::printf("%s %d %d %d %s\n", state == GLUT_DOWN ? "down" : "up", button, x, y, modifiers());
}

void motion(int x, int y) { std::printf("motion %d %d\n", x, y); }

void keyboard(unsigned char key, int x, int y) { std::printf("key %c %d %d\n", key, x, y); }

void reshape(int w, int h) {
  glViewport(0, 0, w, h);
  std::printf("reshape %d %d\n", w, h);
}

}  // namespace

int main(int argc, char **argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // the tests read it line by line through a pipe
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE);
  glutInitWindowSize(200, 150);
  glutInitWindowPosition(20, 30);
  const int main = glutCreateWindow("e2e probe");
  glutDisplayFunc(displayMain);
  glutReshapeFunc(reshape);
  glutMouseFunc(mouse);
  glutMotionFunc(motion);
  glutKeyboardFunc(keyboard);
  glutCreateSubWindow(main, 10, 10, 50, 40);
  glutDisplayFunc(displaySub);
  glutMainLoop();
}
