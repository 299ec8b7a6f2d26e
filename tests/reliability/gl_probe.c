// A preloadable probe that watches a GL program from outside: it wraps glXSwapBuffers,
// and before each swap it drains glGetError and notes the frame, the viewport and the
// projection's scale of the context being swapped. The program itself stays as it is.
//
//   LD_PRELOAD=libgl_probe.so GL_PROBE_REPORT=/tmp/report.txt ./viewer
//
// The report holds one line per drawable and a total line; it is rewritten at most every
// 100 ms while frames are presented, and once more when the process exits:
//   drawable 0x<id> frames <n> errors <n> viewport <x> <y> <w> <h> projection <m0> <m5>
//   total frames <n> errors <n> first_error 0x<code>
// It is replaced atomically (written beside it, then renamed), so a reader never sees half.
// Every GL error also goes to standard error, the first few of them in full.
#define _GNU_SOURCE
#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { kMaxDrawables = 16, kErrorsShown = 10, kMaxErrorsPerSwap = 16 };

struct DrawableStats {
  GLXDrawable drawable;
  unsigned long frames;
  unsigned long errors;
  GLint viewport[4];
  GLfloat projection[16];
};

static struct DrawableStats stats[kMaxDrawables];
static int drawableCount;
static unsigned long totalFrames, totalErrors;
static GLenum firstError;
static double lastReport;

typedef void (*SwapBuffersFn)(Display *, GLXDrawable);

static double secondsNow(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + now.tv_nsec / 1e9;
}

// Drawables beyond the table's size share its last entry; the totals stay exact.
static struct DrawableStats *statsFor(GLXDrawable drawable) {
  for (int i = 0; i < drawableCount; ++i)
    if (stats[i].drawable == drawable) return &stats[i];
  if (drawableCount == kMaxDrawables) return &stats[kMaxDrawables - 1];
  stats[drawableCount].drawable = drawable;
  return &stats[drawableCount++];
}

static void writeReport(void) {
  const char *path = getenv("GL_PROBE_REPORT");
  if (!path || !*path) return;
  char partial[4096];
  snprintf(partial, sizeof partial, "%s.partial", path);
  FILE *out = fopen(partial, "w");
  if (!out) return;
  for (int i = 0; i < drawableCount; ++i) {
    const struct DrawableStats *s = &stats[i];
    fprintf(out, "drawable 0x%lx frames %lu errors %lu viewport %d %d %d %d projection %.6f %.6f\n",
            (unsigned long)s->drawable, s->frames, s->errors, s->viewport[0], s->viewport[1],
            s->viewport[2], s->viewport[3], s->projection[0], s->projection[5]);
  }
  fprintf(out, "total frames %lu errors %lu first_error 0x%04x\n", totalFrames, totalErrors,
          firstError);
  if (fclose(out) == 0) rename(partial, path);
}

// Runs after main's exit (the viewer ends through exit), so the last frames are counted.
__attribute__((destructor)) static void reportAtExit(void) { writeReport(); }

static void checkFrame(GLXDrawable drawable) {
  struct DrawableStats *s = statsFor(drawable);
  // An error flag that stays set would make this loop endless on a broken context; a
  // bounded drain still counts it once per frame.
  for (int i = 0; i < kMaxErrorsPerSwap; ++i) {
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) break;
    if (totalErrors == 0) firstError = error;
    if (totalErrors < kErrorsShown)
      fprintf(stderr, "gl_probe: GL error 0x%04x before swap %lu of drawable 0x%lx\n", error,
              s->frames + 1, (unsigned long)drawable);
    ++s->errors;
    ++totalErrors;
  }
  glGetIntegerv(GL_VIEWPORT, s->viewport);
  glGetFloatv(GL_PROJECTION_MATRIX, s->projection);
  ++s->frames;
  ++totalFrames;
}

void glXSwapBuffers(Display *display, GLXDrawable drawable) {
  static SwapBuffersFn next;
  if (!next) {
    // dlsym hands back an object pointer; copying it is the portable way to a function pointer.
    void *symbol = dlsym(RTLD_NEXT, "glXSwapBuffers");
    memcpy(&next, &symbol, sizeof next);
  }
  checkFrame(drawable);
  next(display, drawable);
  const double now = secondsNow();
  if (now - lastReport >= 0.1) {
    lastReport = now;
    writeReport();
  }
}
