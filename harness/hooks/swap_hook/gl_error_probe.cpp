// SWAP_HOOK=gl-errors: before each swap, drains glGetError and notes the frame, the viewport
// and the projection's scale of the context being swapped. The report (SWAP_HOOK_OUT),
// rewritten at most every 100 ms and once more at exit, replaced atomically (written beside
// it, then renamed) so that a reader never sees half of one:
//   drawable 0x<id> frames <n> errors <n> viewport <x> <y> <w> <h> projection <m0> <m5>
//   total frames <n> errors <n> first_error 0x<code>
//   heap <KiB allocated and not freed, -1 where unknown>
// The first few GL errors also go to standard error.
#include <GL/gl.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "swap_hook.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace swap_hook {
namespace {

// The heap the process holds in KiB, -1 where the allocator does not say, read from inside it.
// Resident memory also moves with pages the allocator keeps after a free and with the driver's
// own mappings; the allocator's count of bytes handed out does not, so a leak shows in it at
// once and nothing else does.
long heldHeapKiB() {
  // A program built with AddressSanitizer allocates through the sanitizer's allocator, which
  // the C library's count never sees; the sanitizer runtime, when there is one, keeps its own.
  using AllocatedBytesFn = size_t (*)();
  static const AllocatedBytesFn sanitizer = reinterpret_cast<AllocatedBytesFn>(
      dlsym(RTLD_DEFAULT, "__sanitizer_get_current_allocated_bytes"));
  if (sanitizer) return static_cast<long>(sanitizer() / 1024);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  // Every arena's chunks in use, and the blocks big enough to get mappings of their own.
  const struct mallinfo2 heap = mallinfo2();
  return static_cast<long>((heap.uordblks + heap.hblkhd) / 1024);
#else
  return -1;
#endif
}

constexpr int kMaxDrawables = 16, kErrorsShown = 10, kMaxErrorsPerSwap = 16;

struct DrawableStats {
  GLXDrawable drawable;
  unsigned long frames, errors;
  GLint viewport[4];
  GLfloat projection[16];
};

DrawableStats stats[kMaxDrawables];
int drawableCount;
unsigned long totalFrames, totalErrors;
GLenum firstError;
uint64_t lastReportNs;

// Drawables beyond the table's size share its last entry; the totals stay exact.
DrawableStats *statsFor(GLXDrawable drawable) {
  for (int i = 0; i < drawableCount; ++i)
    if (stats[i].drawable == drawable) return &stats[i];
  if (drawableCount == kMaxDrawables) return &stats[kMaxDrawables - 1];
  stats[drawableCount].drawable = drawable;
  return &stats[drawableCount++];
}

void writeReport() {
  const char *path = std::getenv("SWAP_HOOK_OUT");
  if (!path || !*path) return;
  const std::string partial = std::string(path) + ".partial";
  FILE *out = std::fopen(partial.c_str(), "w");
  if (!out) return;
  for (int i = 0; i < drawableCount; ++i) {
    const DrawableStats *s = &stats[i];
    std::fprintf(
        out, "drawable 0x%lx frames %lu errors %lu viewport %d %d %d %d projection %.6f %.6f\n",
        static_cast<unsigned long>(s->drawable), s->frames, s->errors, s->viewport[0],
        s->viewport[1], s->viewport[2], s->viewport[3], s->projection[0], s->projection[5]);
  }
  std::fprintf(out, "total frames %lu errors %lu first_error 0x%04x\n", totalFrames, totalErrors,
               firstError);
  std::fprintf(out, "heap %ld\n", heldHeapKiB());
  if (std::fclose(out) == 0) std::rename(partial.c_str(), path);
}

// Runs after main's exit (the viewer ends through exit), so the last frames are counted.
// In the other mode SWAP_HOOK_OUT holds that mode's reports, which this must not replace.
__attribute__((destructor)) void reportAtExit() {
  if (modeChosen(kGlErrors)) writeReport();
}

void beforeSwap(Display *, GLXDrawable drawable) {
  DrawableStats *s = statsFor(drawable);
  // Bounded: an error flag that stays set on a broken context would make the drain endless.
  for (int i = 0; i < kMaxErrorsPerSwap; ++i) {
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) break;
    if (totalErrors == 0) firstError = error;
    if (totalErrors < kErrorsShown)
      std::fprintf(stderr, "swap_hook: GL error 0x%04x before swap %lu of drawable 0x%lx\n", error,
                   s->frames + 1, static_cast<unsigned long>(drawable));
    ++s->errors;
    ++totalErrors;
  }
  glGetIntegerv(GL_VIEWPORT, s->viewport);
  glGetFloatv(GL_PROJECTION_MATRIX, s->projection);
  ++s->frames;
  ++totalFrames;
}

void afterSwap(Display *, GLXDrawable, uint64_t) {
  const uint64_t now = monotonicNs();
  if (now - lastReportNs >= 100000000u) {
    lastReportNs = now;
    writeReport();
  }
}

}  // namespace

Mode glErrorProbe() { return {beforeSwap, afterSwap}; }

}  // namespace swap_hook
