// Preloaded into the tutor (LD_PRELOAD), this records the calls of the scene's frames that
// carry the numbers a person changes, as the program makes them, and writes the last complete
// frame's to CALL_RECORDER_OUT at each swap that ends one (at most every 50 ms), replaced
// atomically (written beside it, then renamed). One call a line: its name, then each argument
// as a number (%.9g; enums as integers, GL's hex values), the arrays' elements in turn:
//   glLightfv 16384 4609 6 6 6 1
// A frame is what lies between two swaps and holds a glFrustum; the pane's frames hold none.
#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string frameCalls;
bool sceneFrame = false;
long long lastWriteMs = -1;

template <typename Fn>
Fn real(const char *name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

void note(const char *name, std::initializer_list<double> args) {
  frameCalls += name;
  char number[40];
  for (double a : args) {
    std::snprintf(number, sizeof number, " %.9g", a);
    frameCalls += number;
  }
  frameCalls += '\n';
}

// GL_SHININESS takes one value, the colours four.
int valuesOf(GLenum pname) { return pname == GL_SHININESS ? 1 : 4; }

void noteVector(const char *name, GLenum a, GLenum b, const GLfloat *v) {
  const int n = valuesOf(b);
  note(name, {static_cast<double>(a), static_cast<double>(b), v[0], n > 1 ? v[1] : 0.0,
              n > 1 ? v[2] : 0.0, n > 1 ? v[3] : 0.0});
}

long long nowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

void writeFrame() {
  const char *path = std::getenv("CALL_RECORDER_OUT");
  if (!path) return;
  const std::string partial = std::string(path) + ".partial";
  if (std::FILE *out = std::fopen(partial.c_str(), "w")) {
    std::fputs(frameCalls.c_str(), out);
    if (std::fclose(out) == 0) std::rename(partial.c_str(), path);
  }
}

}  // namespace

extern "C" {

void glFrustum(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) {
  static const auto fn =
      real<void (*)(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble)>("glFrustum");
  sceneFrame = true;
  note("glFrustum", {l, r, b, t, n, f});
  fn(l, r, b, t, n, f);
}

void glTranslated(GLdouble x, GLdouble y, GLdouble z) {
  static const auto fn = real<void (*)(GLdouble, GLdouble, GLdouble)>("glTranslated");
  note("glTranslated", {x, y, z});
  fn(x, y, z);
}

void glRotated(GLdouble a, GLdouble x, GLdouble y, GLdouble z) {
  static const auto fn = real<void (*)(GLdouble, GLdouble, GLdouble, GLdouble)>("glRotated");
  note("glRotated", {a, x, y, z});
  fn(a, x, y, z);
}

void glEnable(GLenum cap) {
  static const auto fn = real<void (*)(GLenum)>("glEnable");
  note("glEnable", {static_cast<double>(cap)});
  fn(cap);
}

void glDisable(GLenum cap) {
  static const auto fn = real<void (*)(GLenum)>("glDisable");
  note("glDisable", {static_cast<double>(cap)});
  fn(cap);
}

void glShadeModel(GLenum mode) {
  static const auto fn = real<void (*)(GLenum)>("glShadeModel");
  note("glShadeModel", {static_cast<double>(mode)});
  fn(mode);
}

void glTexEnvi(GLenum target, GLenum pname, GLint param) {
  static const auto fn = real<void (*)(GLenum, GLenum, GLint)>("glTexEnvi");
  note("glTexEnvi",
       {static_cast<double>(target), static_cast<double>(pname), static_cast<double>(param)});
  fn(target, pname, param);
}

void glLightModelf(GLenum pname, GLfloat param) {
  static const auto fn = real<void (*)(GLenum, GLfloat)>("glLightModelf");
  note("glLightModelf", {static_cast<double>(pname), param});
  fn(pname, param);
}

void glLightModeli(GLenum pname, GLint param) {
  static const auto fn = real<void (*)(GLenum, GLint)>("glLightModeli");
  note("glLightModeli", {static_cast<double>(pname), static_cast<double>(param)});
  fn(pname, param);
}

void glLightModelfv(GLenum pname, const GLfloat *v) {
  static const auto fn = real<void (*)(GLenum, const GLfloat *)>("glLightModelfv");
  note("glLightModelfv", {static_cast<double>(pname), v[0], v[1], v[2], v[3]});
  fn(pname, v);
}

void glLightf(GLenum light, GLenum pname, GLfloat param) {
  static const auto fn = real<void (*)(GLenum, GLenum, GLfloat)>("glLightf");
  note("glLightf", {static_cast<double>(light), static_cast<double>(pname), param});
  fn(light, pname, param);
}

void glLightfv(GLenum light, GLenum pname, const GLfloat *v) {
  static const auto fn = real<void (*)(GLenum, GLenum, const GLfloat *)>("glLightfv");
  noteVector("glLightfv", light, pname, v);
  fn(light, pname, v);
}

void glMaterialfv(GLenum face, GLenum pname, const GLfloat *v) {
  static const auto fn = real<void (*)(GLenum, GLenum, const GLfloat *)>("glMaterialfv");
  noteVector("glMaterialfv", face, pname, v);
  fn(face, pname, v);
}

void gluCylinder(GLUquadric *q, GLdouble base, GLdouble top, GLdouble height, GLint slices,
                 GLint stacks) {
  static const auto fn =
      real<void (*)(GLUquadric *, GLdouble, GLdouble, GLdouble, GLint, GLint)>("gluCylinder");
  note("gluCylinder",
       {base, top, height, static_cast<double>(slices), static_cast<double>(stacks)});
  fn(q, base, top, height, slices, stacks);
}

void glXSwapBuffers(Display *display, GLXDrawable drawable) {
  static const auto fn = real<void (*)(Display *, GLXDrawable)>("glXSwapBuffers");
  if (sceneFrame) {
    const long long now = nowMs();
    if (lastWriteMs < 0 || now - lastWriteMs >= 50) {
      writeFrame();
      lastWriteMs = now;
    }
  }
  frameCalls.clear();
  sceneFrame = false;
  fn(display, drawable);
}

}  // extern "C"
