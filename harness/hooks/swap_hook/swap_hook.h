// What the preloaded swap hook does around each real glXSwapBuffers, per mode (swap_hook.cpp).
#pragma once

#include <GL/glx.h>
#include <time.h>

#include <cstdint>

namespace swap_hook {

struct Mode {
  void (*beforeSwap)(Display *display, GLXDrawable drawable);
  void (*afterSwap)(Display *display, GLXDrawable drawable, uint64_t swapNs);  // ns in the swap
};

// The names SWAP_HOOK takes.
constexpr const char *kFrames = "frames";
constexpr const char *kGlErrors = "gl-errors";
bool modeChosen(const char *name);

Mode frameCounter();  // frame_counter.cpp
Mode glErrorProbe();  // gl_error_probe.cpp

uint64_t nanos(clockid_t clock);
inline uint64_t monotonicNs() { return nanos(CLOCK_MONOTONIC); }

}  // namespace swap_hook
