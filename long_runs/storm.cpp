// viewer_storm [--seed N] [SECONDS]
// Random presses, drags and keys on both of the viewer's windows (on $DISPLAY) for SECONDS
// (default 30), and resizes down to below the panel's height and a width of 0; --seed replays
// one. Then the viewer must still present frames, turn on a flick, show the right viewport and
// the same scene centred at 500 and 700 wide, have had no GL error and end on Escape with 0.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "command_line.h"
#include "long_run.h"
#include "output_folder.h"
#include "picture_comparison.h"

namespace {

using e2e::str;
using long_runs::LongRun;

constexpr int kWindowSize = 500;
constexpr int kWiderWidth = 700;
constexpr long kMaxEvents = 50000;
constexpr int kEventsPerCall = 5;

// Sends random events to the viewer's two windows, a few to each xdotool call.
class Storm {
public:
  Storm(const e2e::ViewerWindows &viewer, unsigned seed) : viewer_(viewer), random_(seed) {}

  void sendOne() {
    const int pick = between(0, 99);
    std::vector<std::string> event = pick < 30   ? click()
                                     : pick < 60 ? drag()
                                     : pick < 85 ? key()
                                                 : resize();
    pending_.insert(pending_.end(), event.begin(), event.end());
    if (++total % kEventsPerCall == 0) flush();
  }
  void flush() {
    if (!pending_.empty()) failedCalls += !e2e::xdotool(pending_);
    pending_.clear();
  }

  long total = 0, failedCalls = 0;  // events sent, xdotool calls that failed

private:
  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  // The part of the panel that the main window's current size leaves visible, in root
  // coordinates; empty when the window is too low to show any of it.
  e2e::Rect visiblePanel() const {
    const e2e::Rect &p = viewer_.panelRect;
    e2e::Rect r{p.x, p.y, std::min(p.width, width_),
                std::min(p.height, height_ - (p.y - viewer_.mainRect.y))};
    if (r.width <= 0 || r.height <= 0) r.width = r.height = 0;
    return r;
  }
  bool toPanel() { return between(0, 1) == 1 && visiblePanel().width > 0; }
  // A point in the panel or in the scene, above it.
  std::pair<int, int> pointIn(bool panel) {
    const e2e::Rect r = panel ? visiblePanel()
                              : e2e::Rect{viewer_.mainRect.x, viewer_.mainRect.y, width_,
                                          std::min(height_, viewer_.sceneRows())};
    return {r.x + between(0, r.width - 1), r.y + between(0, r.height - 1)};
  }

  std::vector<std::string> click() {
    const auto [x, y] = pointIn(toPanel());
    // mousedown and mouseup rather than xdotool's click, which waits 100 ms after it.
    const std::string button = str(between(1, 3));
    return {"mousemove", str(x), str(y), "mousedown", button, "mouseup", button};
  }

  // A drag in the panel ends at the height it began at, so one that lands on the Zoom control
  // leaves its value as it found it, and the scene's origin where the checks expect it.
  std::vector<std::string> drag() {
    const bool panel = toPanel();
    const std::string button = str(between(0, 3) == 0 ? between(2, 3) : 1);
    const std::string modifier = between(0, 5) == 0 ? (between(0, 1) ? "shift" : "ctrl") : "";
    auto [x, y] = pointIn(panel);
    const int startY = y;
    std::vector<std::string> args{"mousemove", str(x), str(y)};
    if (!modifier.empty()) args.insert(args.end(), {"keydown", modifier});
    args.insert(args.end(), {"mousedown", button});
    for (int i = 0, steps = between(2, 10); i < steps; ++i) {
      x = std::clamp(x + between(-60, 60), 0, 1279);
      y = std::clamp(y + between(-60, 60), 0, 1023);
      if (panel && i == steps - 1) y = startY;
      args.insert(args.end(), {"mousemove", str(x), str(y)});
    }
    args.insert(args.end(), {"mouseup", button});
    if (!modifier.empty()) args.insert(args.end(), {"keyup", modifier});
    return args;
  }

  std::vector<std::string> key() {
    // Escape only where it must not end the viewer: over the panel.
    static const std::vector<std::string> keys = {
        "a",  "Z",  "5",         "space",  "Return", "Tab",  "BackSpace", "Left",
        "Up", "F1", "shift+Tab", "ctrl+a", "Delete", "plus", "minus"};
    const bool panel = toPanel();
    const std::string key = panel && between(0, 4) == 0
                                ? "Escape"
                                : keys[between(0, static_cast<int>(keys.size()) - 1)];
    const auto [x, y] = pointIn(panel);
    return {"mousemove", str(x), str(y), "key", key};
  }

  std::vector<std::string> resize() {
    const int kind = between(0, 9);
    int w = between(1, 900), h = between(1, 800);
    if (kind == 0) w = 0;                                         // refused by X: keeps the width
    if (kind == 1) h = between(1, viewer_.panelRect.height - 1);  // lower than the panel
    if (kind == 2) w = 1, h = 1;
    if (w > 0) width_ = w;
    height_ = h;
    return {"windowsize", str(static_cast<long>(viewer_.main)), str(w), str(h)};
  }

  const e2e::ViewerWindows &viewer_;
  std::mt19937 random_;
  std::vector<std::string> pending_;
  int width_ = kWindowSize, height_ = kWindowSize;
};

// Resizes the main window to `width` x 500, then waits for the probe to show a frame of it
// drawn for that size: the viewport above the panel and the projection's scale for its aspect.
void checkViewport(LongRun &run, const e2e::ViewerWindows &viewer, int width) {
  run.check(e2e::resize(viewer.main, width, kWindowSize),
            "window resized to " + str(width) + " x 500");
  const int panel = e2e::rootGeometry(viewer.panel).height, sceneHeight = kWindowSize - panel;
  const double scale = 2.5 * sceneHeight / width;
  char seen[96] = "no frame", wanted[96];
  std::snprintf(wanted, sizeof wanted, "viewport 0 %d %d %d, projection %.5f 2.50000", panel, width,
                sceneHeight, scale);
  const bool right = e2e::waitUntil([&] {
    const long_runs::ProbeReport r = run.report().value_or(long_runs::ProbeReport{});
    for (const long_runs::ProbeReport::Drawable &d : r.drawables)
      if (d.id == viewer.main)
        std::snprintf(seen, sizeof seen, "viewport %d %d %d %d, projection %.5f %.5f",
                      d.viewport[0], d.viewport[1], d.viewport[2], d.viewport[3], d.projection0,
                      d.projection5);
    return std::string(seen) == wanted;
  });
  run.check(right, "at " + str(width) + " x 500: " + seen + " (" + wanted + " wanted)");
}

// Where the run leaves its pictures, emptied as it starts: build/test-output/storm/.
std::string outputFolder() { return pictures::outputFolder("storm"); }

// A pixel of the scene differs from another by more than a rounding's worth, channels summed.
constexpr int kRounding = 24;
constexpr pictures::Measure kChannels = pictures::Measure::summed;

// The viewport at 500 and 700 wide, the panel's strip, and the same scene in both: the
// frustum's height is fixed, so a wider window shows more of the scene at the sides only.
void checkViewports(LongRun &run, const e2e::ViewerWindows &viewer) {
  checkViewport(run, viewer, kWindowSize);
  const e2e::Rect main = e2e::rootGeometry(viewer.main), panel = e2e::rootGeometry(viewer.panel);
  run.check(panel.x == main.x && panel.y + panel.height == main.y + main.height &&
                panel.width >= main.width,
            "panel at y " + str(panel.y) + ", " + str(panel.width) + " x " + str(panel.height) +
                ", along the bottom of the window at y " + str(main.y) + ", " + str(main.width) +
                " x 500");
  const int rows = panel.y - main.y;
  // The scene at rest, its screenshots compared some frames apart.
  auto still = [&] {
    return e2e::settledPicture(viewer.main, rows, e2e::Millis(100))
        .value_or(e2e::grab(viewer.main));
  };
  const e2e::Image narrowShot = still();
  const e2e::Image narrow = pictures::crop(narrowShot, 0, 0, narrowShot.width, rows);
  const long pixels = static_cast<long>(rows) * narrow.width;
  const e2e::Image black{narrow.width, narrow.height, std::vector<uint8_t>(narrow.rgb.size(), 0)};
  const long shown = pictures::difference(narrow, black, kRounding, kChannels).pixels;
  if (!run.check(shown * 100 > pixels, "scene pixels shown at 500 x 500 " + str(shown) + " of " +
                                           str(pixels) + " (more than 1 % wanted)"))
    if (const auto png = pictures::keep(narrow, outputFolder(), "scene-500-wide.png"))
      run.say("screenshot " + *png);
  checkViewport(run, viewer, kWiderWidth);
  // Under 1 % of the pixels may differ.
  const pictures::Tolerance centred{kRounding, kChannels, (pixels - 1) / 100};
  const e2e::Image wide = still();
  const pictures::Comparison same = pictures::compare(
      narrow, pictures::crop(wide, (wide.width - narrow.width) / 2, 0, narrow.width, rows), centred,
      {"centred-scene", "500-wide", "700-wide"}, outputFolder());
  if (!run.check(same.matches, "centred scene pixels differing at 700 wide " + str(same.differing) +
                                   " of " + str(pixels) + " (under 1 % wanted)"))
    run.say(same.report);
  run.check(e2e::resize(viewer.main, kWindowSize, kWindowSize), "window resized to 500 x 500");
}

}  // namespace

int main(int argc, char **argv) {
  std::setvbuf(stdout, nullptr, _IOLBF,
               0);  // each line in a log as it comes, should the run be killed
  int seed = -1;
  command_line::CommandLine commandLine({{"seed", "N", command_line::wholeNumberInto(seed, 0)}},
                                        "[SECONDS]");
  const std::vector<std::string> operands = commandLine.parse(argc, argv, 0, 1);
  const long seconds = operands.empty() ? 30 : std::max(1L, commandLine.wholeNumberIn(operands[0]));
  if (seed < 0) seed = std::chrono::system_clock::now().time_since_epoch().count() % 1000000000;
  const std::string replay = " (seed " + str(seed) + ")";

  std::error_code ignored;
  std::filesystem::remove_all(outputFolder(), ignored);
  LongRun run("storm", e2e::programCommand(VIEWER_PATH));
  run.say(str(seconds) + " s, seed " + str(seed) + " (replay: tools/long-run storm --seed " +
          str(seed) + " " + str(seconds) + ")");
  const std::optional<e2e::ViewerWindows> viewer = run.windows();
  if (!viewer) return run.end(replay);

  Storm storm(*viewer, seed);
  std::atomic<long> sent{0};
  run.progress([&] { return "events " + str(sent.load()); });
  const auto end = e2e::Clock::now() + std::chrono::seconds(seconds);
  bool alive = true;
  while (e2e::Clock::now() < end && storm.total < kMaxEvents && alive) {
    storm.sendOne();
    sent.store(storm.total);
    if (storm.total % 100 == 0) alive = run.process().running();
  }
  storm.flush();
  // Nothing stays held down after the storm.
  e2e::xdotool({"keyup", "shift", "keyup", "ctrl", "mouseup", "1", "mouseup", "2", "mouseup", "3"});
  run.say("sent " + str(storm.total) + " events; xdotool calls that failed " +
          str(storm.failedCalls));
  if (!run.check(alive && run.process().running(), "viewer running after the storm"))
    return run.end(replay);

  // Back to the start-up size first: the window may be too low to show the panel.
  run.check(e2e::resize(viewer->main, kWindowSize, kWindowSize), "window resized to 500 x 500");
  e2e::stopSpin(*viewer);
  const unsigned long before = run.frames();
  long after = 0;
  e2e::waitUntil([&] { return (after = static_cast<long>(run.frames() - before)) > 10; });
  run.check(after > 10,
            "frames presented after the storm " + str(after) + " (more than 10 wanted)");
  checkViewports(run, *viewer);
  if (!run.check(e2e::startSpin(*viewer), "scene turning after a flick")) {
    const auto png = pictures::keep(e2e::grab(viewer->main), outputFolder(), "storm-flick.png");
    if (png) run.say("screenshot " + *png);
  }
  e2e::stopSpin(*viewer);
  run.endViewer(*viewer);
  return run.end(replay);
}
