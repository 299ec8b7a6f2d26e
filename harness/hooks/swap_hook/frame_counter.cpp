// SWAP_HOOK=frames: counts the frames a program presents per drawable (every GLUT window,
// subwindows included, is one), reporting to SWAP_HOOK_OUT (default: standard error) every
// SWAP_HOOK_INTERVAL_MS (default 100), one write a line so that a reader never sees half:
//   first <t_ns> <drawable> <top|child>        when a drawable presents its first frame
//   tick <t_ns> <process_cpu_ns> <main_thread_cpu_ns> <n> then n times
//        <drawable> <top|child> <frames> <ns_in_swap>
// Times are CLOCK_MONOTONIC, comparable across processes; ns_in_swap is the time spent in the
// real glXSwapBuffers, where Mesa's software rasteriser finishes the frame.
#include <X11/Xlib.h>
#include <pthread.h>
#include <time.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "swap_hook.h"

namespace swap_hook {
namespace {

struct WindowFrames {
  std::atomic<unsigned long> id{0};  // published last: a non-zero id means the entry is filled
  bool topLevel = false;
  std::atomic<uint64_t> frames{0};
  std::atomic<uint64_t> swapNs{0};
};

constexpr int kMaxDrawables = 32;
WindowFrames drawables[kMaxDrawables];
std::atomic<int> drawableCount{0};

FILE *out = nullptr;
pthread_t mainThread;
std::atomic<bool> reporterStarted{false};
std::atomic<bool> stopping{false};

void writeTick() {
  static char line[1 << 14];
  clockid_t mainClock;
  uint64_t mainCpu = 0;
  if (pthread_getcpuclockid(mainThread, &mainClock) == 0) mainCpu = nanos(mainClock);
  int n = drawableCount.load(std::memory_order_acquire);
  int len = std::snprintf(line, sizeof line, "tick %llu %llu %llu %d",
                          static_cast<unsigned long long>(monotonicNs()),
                          static_cast<unsigned long long>(nanos(CLOCK_PROCESS_CPUTIME_ID)),
                          static_cast<unsigned long long>(mainCpu), n);
  for (int i = 0; i < n && len < static_cast<int>(sizeof line) - 100; ++i) {
    const WindowFrames &d = drawables[i];
    len += std::snprintf(line + len, sizeof line - len, " 0x%lx %s %llu %llu",
                         d.id.load(std::memory_order_acquire), d.topLevel ? "top" : "child",
                         static_cast<unsigned long long>(d.frames.load()),
                         static_cast<unsigned long long>(d.swapNs.load()));
  }
  std::fprintf(out, "%s\n", line);
  std::fflush(out);
}

void *reporter(void *) {
  const char *interval = std::getenv("SWAP_HOOK_INTERVAL_MS");
  long ms = interval ? std::atol(interval) : 100;
  if (ms <= 0) ms = 100;
  timespec pause{ms / 1000, (ms % 1000) * 1000000};
  while (!stopping.load()) {
    writeTick();
    nanosleep(&pause, nullptr);
  }
  return nullptr;
}

__attribute__((destructor)) void finalReport() {
  if (!reporterStarted.load()) return;
  stopping.store(true);
  writeTick();
}

bool isTopLevel(Display *display, GLXDrawable drawable) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, drawable, &root, &parent, &children, &count)) return false;
  if (children) XFree(children);
  return parent == root;
}

// Called on the program's own thread only, so entries are added by one writer.
WindowFrames *entryFor(Display *display, GLXDrawable drawable) {
  int n = drawableCount.load(std::memory_order_relaxed);
  for (int i = 0; i < n; ++i)
    if (drawables[i].id.load(std::memory_order_relaxed) == drawable) return &drawables[i];
  if (n == kMaxDrawables) return nullptr;
  WindowFrames &d = drawables[n];
  d.topLevel = isTopLevel(display, drawable);
  d.id.store(drawable, std::memory_order_release);
  drawableCount.store(n + 1, std::memory_order_release);
  return &d;
}

void startReporter() {
  const char *path = std::getenv("SWAP_HOOK_OUT");
  out = path && *path ? std::fopen(path, "w") : nullptr;
  if (!out) out = stderr;
  static char buffer[1 << 16];  // a whole report fits, so each goes out in one write
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
  mainThread = pthread_self();
  pthread_t thread;
  if (pthread_create(&thread, nullptr, reporter, nullptr) == 0) pthread_detach(thread);
  reporterStarted.store(true);
}

void firstFrame(Display *display, const WindowFrames &d) {
  // The server has the frame once it has handled every request before this round trip.
  XSync(display, False);
  std::fprintf(out, "first %llu 0x%lx %s\n", static_cast<unsigned long long>(monotonicNs()),
               d.id.load(), d.topLevel ? "top" : "child");
  std::fflush(out);
}

void beforeSwap(Display *, GLXDrawable) {
  if (!reporterStarted.load()) startReporter();
}

void afterSwap(Display *display, GLXDrawable drawable, uint64_t swapNs) {
  WindowFrames *d = entryFor(display, drawable);
  if (!d) return;
  d->swapNs.fetch_add(swapNs, std::memory_order_relaxed);
  if (d->frames.fetch_add(1, std::memory_order_relaxed) == 0) firstFrame(display, *d);
}

}  // namespace

Mode frameCounter() { return {beforeSwap, afterSwap}; }

}  // namespace swap_hook
