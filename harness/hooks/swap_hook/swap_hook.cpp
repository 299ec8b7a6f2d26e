// Preloaded into a GL program (LD_PRELOAD), this wraps glXSwapBuffers so that the program is
// watched from outside as it is. SWAP_HOOK picks the watching, SWAP_HOOK_OUT its report:
//   frames     each drawable's frames and time presenting them, for the benchmarks
//   gl-errors  glGetError, the viewport and the projection before every swap, for the long runs
// Each mode does only its own work around the swap, so counting frames costs no GL call.
#include "swap_hook.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace swap_hook {
namespace {

Mode chosenMode() {
  if (modeChosen(kFrames)) return frameCounter();
  if (modeChosen(kGlErrors)) return glErrorProbe();
  std::fprintf(stderr, "swap_hook: SWAP_HOOK is neither frames nor gl-errors; watching nothing\n");
  return {[](Display *, GLXDrawable) {}, [](Display *, GLXDrawable, uint64_t) {}};
}

}  // namespace

bool modeChosen(const char *name) {
  const char *chosen = std::getenv("SWAP_HOOK");
  return chosen && std::strcmp(chosen, name) == 0;
}

uint64_t nanos(clockid_t clock) {
  timespec ts;
  clock_gettime(clock, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

}  // namespace swap_hook

extern "C" void glXSwapBuffers(Display *display, GLXDrawable drawable) {
  using SwapFn = void (*)(Display *, GLXDrawable);
  static const SwapFn real = reinterpret_cast<SwapFn>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
  static const swap_hook::Mode mode = swap_hook::chosenMode();
  mode.beforeSwap(display, drawable);
  const uint64_t start = swap_hook::monotonicNs();
  if (real) real(display, drawable);
  mode.afterSwap(display, drawable, swap_hook::monotonicNs() - start);
}
