/*
 * Turns the text log of swap reports into counters and rates. Both lookups read the whole file
 * anew through completeLines, so they can be polled while the log grows: lastTick searches from
 * the end for the newest usable tick, firstFrameNs from the start for the earliest match.
 * ratesBetween then subtracts one tick from another, treating their counters as running totals.
 */
#include "swap_log.h"

#include <time.h>

#include <fstream>
#include <sstream>

uint64_t Tick::frames(bool topLevel) const {
  uint64_t n = 0;
  for (const auto &d : drawables)
    if (d.topLevel == topLevel) n += d.frames;
  return n;
}

uint64_t Tick::swapNs(bool topLevel) const {
  uint64_t n = 0;
  for (const auto &d : drawables)
    if (d.topLevel == topLevel) n += d.swapNs;
  return n;
}

// The swap hook writes each report in one write; a line without its newline is still being
// written and is left for the next look.
std::vector<std::string> SwapLog::completeLines() const {
  // A log that cannot be opened gives an empty text and so no lines, which the callers report as
  // nothing found yet.
  std::ifstream in(path_, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

std::optional<Tick> SwapLog::lastTick() const {
  const std::vector<std::string> lines = completeLines();
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    std::istringstream in(*line);
    std::string word;
    int count = 0;
    Tick tick;
    if (!(in >> word) || word != "tick") continue;
    // A line whose fixed fields do not parse is passed over for the one before it.
    if (!(in >> tick.timeNs >> tick.processCpuNs >> tick.mainCpuNs >> count)) continue;
    for (int i = 0; i < count; ++i) {
      DrawableFrames d;
      std::string kind;
      if (!(in >> d.id >> kind >> d.frames >> d.swapNs)) break;
      d.topLevel = kind == "top";
      tick.drawables.push_back(d);
    }
    return tick;
  }
  return std::nullopt;
}

std::optional<uint64_t> SwapLog::firstFrameNs(bool topLevel) const {
  for (const std::string &line : completeLines()) {
    std::istringstream in(line);
    std::string word, id, kind;
    uint64_t t = 0;
    if (in >> word >> t >> id >> kind && word == "first" && (kind == "top") == topLevel) return t;
  }
  return std::nullopt;
}

// The differences are unsigned, so b must be the later tick; a smaller count in b would wrap to a
// huge one. Example: 120 more top-level frames in 2 s give 60 fps, and 240000000 ns more in their
// swaps give a swapMs of 2.
Rates ratesBetween(const Tick &a, const Tick &b) {
  Rates r;
  r.seconds = (b.timeNs - a.timeNs) / 1e9;
  // The same tick twice gives 0 seconds; all rates then stay 0 and nothing is divided by it.
  if (r.seconds <= 0) return r;
  const double frames = static_cast<double>(b.frames(true) - a.frames(true));
  r.mainFps = frames / r.seconds;
  const double panelFrames = static_cast<double>(b.frames(false) - a.frames(false));
  r.panelFps = panelFrames / r.seconds;
  if (panelFrames > 0) r.panelSwapMs = (b.swapNs(false) - a.swapNs(false)) / 1e6 / panelFrames;
  if (frames > 0) {
    r.frameMs = 1000.0 / r.mainFps;
    r.swapMs = (b.swapNs(true) - a.swapNs(true)) / 1e6 / frames;
    r.mainCpuMs = (b.mainCpuNs - a.mainCpuNs) / 1e6 / frames;
    r.processCpuMs = (b.processCpuNs - a.processCpuNs) / 1e6 / frames;
  }
  return r;
}

// The same clock as the first-frame times, so a start taken here can be subtracted from them.
uint64_t monotonicNowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}
