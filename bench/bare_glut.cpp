// bench_bare_glut: the least a GLUT program does before its first frame. The viewer's window
// (500 × 500 at (200, 200), RGB, double-buffered, with depth), one cleared frame presented,
// then nothing but the event loop. The start-up benchmark compares the viewer against it.
#include <GL/glut.h>

namespace {

void display() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glutSwapBuffers();
}

}  // namespace

int main(int argc, char **argv) {
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowSize(500, 500);
  glutInitWindowPosition(200, 200);
  glutCreateWindow("bare glut");
  glutDisplayFunc(display);
  glutMainLoop();
  return 0;
}
