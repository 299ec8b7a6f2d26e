/* Preloaded, by the test that shows the soak catches a leak only, into a viewer that is
 * otherwise unchanged: wraps glXSwapBuffers and keeps 4 KiB more on every frame. Each block
 * is written to, so that its pages are resident as well as allocated, and linked to the one
 * before, so that no compiler may drop the allocation as unused. */
#define _GNU_SOURCE
#include <GL/glx.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>

enum { kLeakedPerFrame = 4096 };

static void *newest;

void glXSwapBuffers(Display *display, GLXDrawable drawable) {
  typedef void (*SwapFn)(Display *, GLXDrawable);
  static SwapFn real;
  if (!real) {
    /* dlsym hands back an object pointer; copying it is the portable way to a function's. */
    void *symbol = dlsym(RTLD_NEXT, "glXSwapBuffers");
    memcpy(&real, &symbol, sizeof real);
  }
  void **block = malloc(kLeakedPerFrame);
  if (block) {
    memset(block, 0xa5, kLeakedPerFrame);
    *block = newest;
    newest = block;
  }
  if (real) real(display, drawable);
}
