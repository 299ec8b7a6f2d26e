// Preloaded into the viewer while apitrace records it (tools/frame-walkthrough): apitrace
// sees only GL and GLX, so this library wraps the GLU and GLUT calls that a frame makes and
// writes a string marker (glStringMarkerGREMEDY, which apitrace records even where the driver
// lacks it) before and after each one. It also wraps the display callback of every top-level
// window, so the trace shows where each frame of the main window begins and ends; the
// panel's subwindow and its context are left unmarked. The viewer itself stays as it is.
//
// Markers read "call NAME(ARGS)" and "return NAME"; arguments are written as apitrace writes
// them ("name = value"), pointers left out, so the markers are the same on every run. Before
// each frame a marker "viewport X Y W H" gives the viewport the frame draws into; the
// glGetIntegerv that reads it is the one GL call this library adds, and it lies outside the
// frame.
#define _GNU_SOURCE
#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glut.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

typedef void (*MarkerFn)(GLsizei, const void *);
typedef void (*Callback)(void);

enum { kMaxWindows = 16 };

// dlsym hands back an object pointer; copying it is the portable way to a function pointer.
static void nextFunction(const char *name, void *function, size_t size) {
  void *symbol = dlsym(RTLD_NEXT, name);
  if (symbol == NULL) {
    fprintf(stderr, "frame_markers: %s not found\n", name);
    return;
  }
  memcpy(function, &symbol, size);
}
#define NEXT(fn, name)                                \
  do {                                                \
    if (!(fn)) nextFunction(name, &(fn), sizeof(fn)); \
  } while (0)

static void mark(const char *text) {
  static MarkerFn marker;
  static int looked;
  if (!looked) {
    looked = 1;
    void (*address)(void) = glXGetProcAddressARB((const GLubyte *)"glStringMarkerGREMEDY");
    memcpy(&marker, &address, sizeof marker);
  }
  if (marker) marker((GLsizei)strlen(text), text);
}

static void markCall(const char *format, ...) __attribute__((format(printf, 1, 2)));
static void markCall(const char *format, ...) {
  char text[256] = "call ";
  va_list args;
  va_start(args, format);
  vsnprintf(text + 5, sizeof text - 5, format, args);
  va_end(args);
  mark(text);
}

static void markReturn(const char *name) {
  char text[128];
  snprintf(text, sizeof text, "return %s", name);
  mark(text);
}

static const char *booleanName(GLboolean value) { return value ? "GL_TRUE" : "GL_FALSE"; }

static const char *orientationName(GLenum orientation) {
  switch (orientation) {
    case GLU_INSIDE: return "GLU_INSIDE";
    case GLU_OUTSIDE: return "GLU_OUTSIDE";
    default: return "?";
  }
}

// Windows made by glutCreateWindow (not subwindows) and their display callbacks.
static int topLevelWindows[kMaxWindows];
static Callback displayCallbacks[kMaxWindows];
static int topLevelCount;

static int topLevelIndex(int window) {
  for (int i = 0; i < topLevelCount; ++i)
    if (topLevelWindows[i] == window) return i;
  return -1;
}

int glutCreateWindow(const char *title) {
  static int (*next)(const char *);
  NEXT(next, "glutCreateWindow");
  const int window = next(title);
  if (topLevelCount < kMaxWindows) topLevelWindows[topLevelCount++] = window;
  return window;
}

static void markedDisplay(void) {
  static int (*getWindow)(void);
  NEXT(getWindow, "glutGetWindow");
  const int index = topLevelIndex(getWindow());
  if (index < 0 || displayCallbacks[index] == NULL) return;
  // The part of the window the frame draws into, for the pictures to show just that.
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  char text[96];
  snprintf(text, sizeof text, "viewport %d %d %d %d", viewport[0], viewport[1], viewport[2],
           viewport[3]);
  mark(text);
  markCall("display()");
  displayCallbacks[index]();
  markReturn("display");
}

void glutDisplayFunc(Callback callback) {
  static void (*next)(Callback);
  static int (*getWindow)(void);
  NEXT(next, "glutDisplayFunc");
  NEXT(getWindow, "glutGetWindow");
  const int index = topLevelIndex(getWindow());
  if (index < 0 || callback == NULL) {
    next(callback);
    return;
  }
  displayCallbacks[index] = callback;
  next(markedDisplay);
}

void glutSwapBuffers(void) {
  static void (*next)(void);
  NEXT(next, "glutSwapBuffers");
  markCall("glutSwapBuffers()");
  next();
  markReturn("glutSwapBuffers");
}

GLUquadric *gluNewQuadric(void) {
  static GLUquadric *(*next)(void);
  NEXT(next, "gluNewQuadric");
  markCall("gluNewQuadric()");
  GLUquadric *quadric = next();
  markReturn("gluNewQuadric");
  return quadric;
}

void gluDeleteQuadric(GLUquadric *quadric) {
  static void (*next)(GLUquadric *);
  NEXT(next, "gluDeleteQuadric");
  markCall("gluDeleteQuadric(quad)");
  next(quadric);
  markReturn("gluDeleteQuadric");
}

void gluQuadricTexture(GLUquadric *quadric, GLboolean texture) {
  static void (*next)(GLUquadric *, GLboolean);
  NEXT(next, "gluQuadricTexture");
  markCall("gluQuadricTexture(quad, texture = %s)", booleanName(texture));
  next(quadric, texture);
  markReturn("gluQuadricTexture");
}

void gluQuadricOrientation(GLUquadric *quadric, GLenum orientation) {
  static void (*next)(GLUquadric *, GLenum);
  NEXT(next, "gluQuadricOrientation");
  markCall("gluQuadricOrientation(quad, orientation = %s)", orientationName(orientation));
  next(quadric, orientation);
  markReturn("gluQuadricOrientation");
}

void gluSphere(GLUquadric *quadric, GLdouble radius, GLint slices, GLint stacks) {
  static void (*next)(GLUquadric *, GLdouble, GLint, GLint);
  NEXT(next, "gluSphere");
  markCall("gluSphere(quad, radius = %g, slices = %d, stacks = %d)", radius, slices, stacks);
  next(quadric, radius, slices, stacks);
  markReturn("gluSphere");
}

void gluCylinder(GLUquadric *quadric, GLdouble base, GLdouble top, GLdouble height,
                 GLint slices, GLint stacks) {
  static void (*next)(GLUquadric *, GLdouble, GLdouble, GLdouble, GLint, GLint);
  NEXT(next, "gluCylinder");
  markCall("gluCylinder(quad, base = %g, top = %g, height = %g, slices = %d, stacks = %d)",
           base, top, height, slices, stacks);
  next(quadric, base, top, height, slices, stacks);
  markReturn("gluCylinder");
}
