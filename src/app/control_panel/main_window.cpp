/*
 * Opens the main window, then hooks its callbacks; glutCreateWindow leaves the new window current,
 * so registering straight afterwards reaches it.
 */
#include "app/main_window.h"

#include "platform/glut.h"

namespace {

constexpr int windowWidth = 500;
constexpr int windowHeight = 500;
constexpr int windowX = 200;
constexpr int windowY = 200;

}  // namespace

int openMainWindow(const char *title) {
  // GLUT applies these three settings to windows created later, so they must precede
  // glutCreateWindow.
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowSize(windowWidth, windowHeight);
  glutInitWindowPosition(windowX, windowY);
  return glutCreateWindow(title);
}

void registerMainWindowHandlers(const MainWindowHandlers &handlers) {
  glutDisplayFunc(handlers.display);
  glutReshapeFunc(handlers.reshape);
  glutKeyboardFunc(handlers.keyboard);
  glutMouseFunc(handlers.mouse);
  glutMotionFunc(handlers.motion);
  glutPassiveMotionFunc(handlers.passiveMotion);
}
