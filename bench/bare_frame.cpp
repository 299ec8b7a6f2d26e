// bench_bare_frame [SIZE [STRIP [TITLE]]]: the viewer's frame with nothing else. The same display()
// and initRendering() from the scene library, in a SIZE × SIZE window (500 by default) at the
// viewer's place, redrawn on every idle pass as the viewer is; no panel. The viewport is the
// whole window, or leaves a STRIP pixels high strip at the bottom empty, where the viewer's
// panel would be, so that exactly the viewer's scene pixels are drawn. The title is "bare frame"
// unless given. Reads zorv.bmp and mandril.bmp from the working directory like the viewer,
// and prints how long initRendering (rendering state and both textures) and the first frame
// (where Mesa builds its code for the scene's state) took:
//   init_ms <milliseconds>
//   first_frame_ms <milliseconds>
#include <GL/glut.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/shared_state.h"
#include "scene/frame.h"
#include "scene/rendering_setup.h"

namespace {

int strip = 0;

void reshape(int width, int height) {
  const int sceneHeight = height > strip ? height - strip : 0;
  glViewport(0, strip, width, sceneHeight);
  if (sceneHeight > 0) aspectRatio = static_cast<float>(width) / static_cast<float>(sceneHeight);
  glutPostRedisplay();
}

void idle() { glutPostRedisplay(); }

void timedFirstDisplay() {
  const auto start = std::chrono::steady_clock::now();
  display();
  glFinish();
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  std::printf("first_frame_ms %.3f\n", spent.count());
  std::fflush(stdout);
  glutDisplayFunc(display);
}

void timedInitRendering() {
  const auto start = std::chrono::steady_clock::now();
  initRendering();
  glFinish();  // the texture uploads are done, not just queued
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  std::printf("init_ms %.3f\n", spent.count());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv) {
  int size = 500;
  if (argc > 1) size = std::atoi(argv[1]);
  if (argc > 2) strip = std::atoi(argv[2]);
  const char *title = argc > 3 ? argv[3] : "bare frame";
  if (size <= 0 || strip < 0) {
    std::fprintf(stderr, "usage: %s [SIZE [STRIP [TITLE]]]\n", argv[0]);
    return 2;
  }
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowSize(size, size);
  glutInitWindowPosition(200, 200);
  mainWindowId = glutCreateWindow(title);
  glutDisplayFunc(timedFirstDisplay);
  glutReshapeFunc(reshape);
  glutIdleFunc(idle);
  timedInitRendering();
  glutMainLoop();
  return 0;
}
