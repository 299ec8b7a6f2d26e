// The marks the frame page reads a recording by: apitrace records GL and GLX calls only, so the
// frame's GLU and GLUT calls are wrapped here, ahead of their libraries, between string markers
// that apitrace records even where the driver lacks them: "call NAME(ARGS)", "return NAME", the
// arguments as apitrace writes them (a double as %g), without pointers, so that every run marks
// the same. The display callback is marked so too.
#include <GL/freeglut.h>
#include <GL/glx.h>
#include <dlfcn.h>

#include <string>

#include "page_text.h"
#include "scene/frame.h"
#include "viewer_capture.h"

namespace pages {

bool marking = false;

namespace {

void mark(const std::string &text) {
  using Marker = void (*)(GLsizei, const void *);
  static const auto marker = reinterpret_cast<Marker>(
      glXGetProcAddressARB(reinterpret_cast<const GLubyte *>("glStringMarkerGREMEDY")));
  if (marking && marker) marker(static_cast<GLsizei>(text.size()), text.c_str());
}

// The library's `name`, past this wrapper, called between the marks.
template <typename Result, typename... Args>
Result marked(const char *name, const std::string &args, Args... values) {
  const auto real = reinterpret_cast<Result (*)(Args...)>(dlsym(RTLD_NEXT, name));
  mark(std::string("call ") + name + "(" + args + ")");
  struct After {
    const char *name;
    ~After() { mark(std::string("return ") + name); }
  } after{name};
  return real(values...);
}

}  // namespace

// Marked with the viewport as its arguments, for the pictures to show just that.
void markedDisplay() {
  GLint v[4];
  glGetIntegerv(GL_VIEWPORT, v);
  mark(printed("call display(viewport = %d %d %d %d)", v[0], v[1], v[2], v[3]));
  frameDisplay();
  mark("return display");
}

}  // namespace pages

using pages::marked;
using pages::printed;

void glutSwapBuffers() { marked<void>("glutSwapBuffers", ""); }

GLUquadric *gluNewQuadric() { return marked<GLUquadric *>("gluNewQuadric", ""); }

void gluDeleteQuadric(GLUquadric *q) { marked<void>("gluDeleteQuadric", "quad", q); }

void gluQuadricTexture(GLUquadric *q, GLboolean on) {
  marked<void>("gluQuadricTexture", printed("quad, texture = %s", on ? "GL_TRUE" : "GL_FALSE"), q,
               on);
}

void gluQuadricOrientation(GLUquadric *q, GLenum value) {
  const char *name = value == GLU_INSIDE    ? "GLU_INSIDE"
                     : value == GLU_OUTSIDE ? "GLU_OUTSIDE"
                                            : "?";
  marked<void>("gluQuadricOrientation", printed("quad, orientation = %s", name), q, value);
}

void gluSphere(GLUquadric *q, GLdouble radius, GLint slices, GLint stacks) {
  const std::string args =
      printed("quad, radius = %g, slices = %d, stacks = %d", radius, slices, stacks);
  marked<void>("gluSphere", args, q, radius, slices, stacks);
}

void gluCylinder(GLUquadric *q, GLdouble base, GLdouble top, GLdouble height, GLint slices,
                 GLint stacks) {
  const std::string args =
      printed("quad, base = %g, top = %g, height = %g, slices = %d, stacks = %d", base, top, height,
              slices, stacks);
  marked<void>("gluCylinder", args, q, base, top, height, slices, stacks);
}
