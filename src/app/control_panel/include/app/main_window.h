// The viewer's main window as start-up opens it, and how its callbacks reach GLUT. Apart from
// start-up so that the toolkit's test host and the lighting walkthrough open the very same
// window, each with callbacks of its own.
#pragma once

struct MainWindowHandlers {
  void (*display)();
  void (*reshape)(int width, int height);
  void (*keyboard)(unsigned char key, int x, int y);
  void (*mouse)(int button, int state, int x, int y);
  void (*motion)(int x, int y);
  void (*passiveMotion)(int x, int y);
};

// A 500 × 500 window at (200, 200), double-buffered RGB with a depth buffer, titled `title`;
// its GLUT id. GLUT is initialised.
int openMainWindow(const char *title);

// On the current window, with GLUT itself rather than through the toolkit: the panel's own
// events never reach these handlers.
void registerMainWindowHandlers(const MainWindowHandlers &handlers);
