#pragma once

// Reading the reports that the preloaded swap hook writes when it counts frames
// (harness/hooks/swap_hook/frame_counter.cpp), and the rates between two of them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct DrawableFrames {
  std::string id;
  bool topLevel = false;
  uint64_t frames = 0;
  uint64_t swapNs = 0;
};

struct Tick {
  uint64_t timeNs = 0, processCpuNs = 0, mainCpuNs = 0;
  std::vector<DrawableFrames> drawables;
  uint64_t frames(bool topLevel) const;
  uint64_t swapNs(bool topLevel) const;
};

class SwapLog {
public:
  explicit SwapLog(std::string path) : path_(std::move(path)) {}
  const std::string &path() const { return path_; }
  std::optional<Tick> lastTick() const;
  // CLOCK_MONOTONIC time of the first presented frame of a top-level (or child) window.
  std::optional<uint64_t> firstFrameNs(bool topLevel) const;

private:
  std::vector<std::string> completeLines() const;
  std::string path_;
};

// Per-second and per-frame figures between two ticks; per-frame figures are per main-window
// (top-level) frame.
struct Rates {
  double seconds = 0;
  double mainFps = 0, panelFps = 0;
  double frameMs = 0;       // 1000 / mainFps
  double swapMs = 0;        // in the real glXSwapBuffers, per main-window frame
  double panelSwapMs = 0;   // the same for the subwindows, per subwindow frame
  double mainCpuMs = 0;     // CPU of the program's own thread per frame
  double processCpuMs = 0;  // CPU of the whole process (Mesa's worker threads too) per frame
};
Rates ratesBetween(const Tick &a, const Tick &b);

uint64_t monotonicNowNs();
