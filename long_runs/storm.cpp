// viewer_storm [--seed N] [SECONDS]
//
// Rough use of the viewer (on $DISPLAY) for SECONDS (default 30): random presses, drags and
// keys sent to both windows, the main window and the panel, and random resizes of the main
// window, down to a height below the panel's and a width of 0, all through xdotool. The seed
// is printed, and --seed replays the same sequence of events.
//
// Afterwards the viewer must be alive and responsive (frames still presented, a flick still
// turns the scene), its viewport right for a 500 x 500 window again (the probe's viewport and
// projection, the panel's strip at the bottom, and a wider window showing the same scene
// with more at the sides), no GL error may have occurred, and Escape must end it with
// status 0.
//
// Drags in the panel end at the height they began at, so a drag that lands on the Zoom
// control leaves its value as it found it; the scene's origin thus stays where the checks
// afterwards expect it.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "command_line.h"
#include "long_run.h"

namespace {

using e2e::str;
using long_runs::ProbeReport;
using long_runs::Run;

constexpr int kWindowSize = 500;
constexpr int kWiderWidth = 700;
constexpr long kMaxEvents = 50000;
constexpr int kEventsPerCall = 5;

// Sends random events to the viewer's two windows.
class Storm {
public:
  Storm(const e2e::ViewerWindows &viewer, unsigned seed) : viewer_(viewer), random_(seed) {}

  void sendOne() {
    const int pick = between(0, 99);
    if (pick < 30) click();
    else if (pick < 60) drag();
    else if (pick < 85) key();
    else resize();
  }

  // Sends what is still pending.
  void flush() {
    if (pending_.empty()) return;
    ++calls_;
    if (!e2e::xdotool(pending_)) ++failedCalls_;
    pending_.clear();
    pendingEvents_ = 0;
  }

  long calls() const { return calls_; }
  long failedCalls() const { return failedCalls_; }
  long total() const { return total_; }

private:
  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  // The part of the panel that the main window's current size leaves visible, in root
  // coordinates; empty when the window is too low to show any of it.
  e2e::Rect visiblePanel() const {
    const e2e::Rect &p = viewer_.panelRect;
    const int top = p.y - viewer_.mainRect.y;
    e2e::Rect r{p.x, p.y, std::min(p.width, width_), std::min(p.height, height_ - top)};
    if (r.width <= 0 || r.height <= 0) r.width = r.height = 0;
    return r;
  }

  // Whether the next event goes to the panel: half of them, while it shows.
  bool toPanel() { return between(0, 1) == 1 && visiblePanel().width > 0; }

  // A point in the panel (when `panel`) or in the scene, the part of the window above it.
  std::pair<int, int> pointIn(bool panel) {
    if (panel) {
      const e2e::Rect r = visiblePanel();
      return {r.x + between(0, r.width - 1), r.y + between(0, r.height - 1)};
    }
    const int sceneHeight = std::min(height_, viewer_.sceneRows());
    return {viewer_.mainRect.x + between(0, width_ - 1),
            viewer_.mainRect.y + between(0, sceneHeight - 1)};
  }

  // Events go out a few to one xdotool call, which runs them one after the other.
  void send(const std::vector<std::string> &args) {
    pending_.insert(pending_.end(), args.begin(), args.end());
    ++total_;
    if (++pendingEvents_ == kEventsPerCall) flush();
  }

  void click() {
    const auto [x, y] = pointIn(toPanel());
    // mousedown and mouseup rather than xdotool's click, which waits 100 ms after it.
    const std::string button = str(between(1, 3));
    send({"mousemove", str(x), str(y), "mousedown", button, "mouseup", button});
  }

  void drag() {
    const bool panel = toPanel();
    const int button = between(0, 3) == 0 ? between(2, 3) : 1;
    const std::string modifier = between(0, 5) == 0 ? (between(0, 1) ? "shift" : "ctrl") : "";
    auto [x, y] = pointIn(panel);
    const int startY = y;
    std::vector<std::string> args{"mousemove", str(x), str(y)};
    if (!modifier.empty()) args.insert(args.end(), {"keydown", modifier});
    args.insert(args.end(), {"mousedown", str(button)});
    const int steps = between(2, 10);
    for (int i = 0; i < steps; ++i) {
      x = std::clamp(x + between(-60, 60), 0, 1279);
      y = std::clamp(y + between(-60, 60), 0, 1023);
      if (panel && i == steps - 1) y = startY;
      args.insert(args.end(), {"mousemove", str(x), str(y)});
    }
    args.insert(args.end(), {"mouseup", str(button)});
    if (!modifier.empty()) args.insert(args.end(), {"keyup", modifier});
    send(args);
  }

  void key() {
    // Escape only where it must not end the viewer: over the panel.
    static const std::vector<std::string> keys = {"a", "Z", "5", "space", "Return", "Tab",
                                                  "BackSpace", "Left", "Up", "F1", "shift+Tab",
                                                  "ctrl+a", "Delete", "plus", "minus"};
    const bool panel = toPanel();
    const std::string key =
        panel && between(0, 4) == 0 ? "Escape" : keys[between(0, static_cast<int>(keys.size()) - 1)];
    const auto [x, y] = pointIn(panel);
    send({"mousemove", str(x), str(y), "key", key});
  }

  void resize() {
    const int kind = between(0, 9);
    int w = between(1, 900), h = between(1, 800);
    if (kind == 0) w = 0;                                       // refused by X: keeps the width
    if (kind == 1) h = between(1, viewer_.panelRect.height - 1);  // lower than the panel
    if (kind == 2) w = 1, h = 1;
    send({"windowsize", str(static_cast<long>(viewer_.main)), str(w), str(h)});
    if (w > 0) width_ = w;
    if (h > 0) height_ = h;
  }

  const e2e::ViewerWindows &viewer_;
  std::mt19937 random_;
  long total_ = 0;
  std::vector<std::string> pending_;
  int pendingEvents_ = 0;
  long calls_ = 0, failedCalls_ = 0;
  int width_ = kWindowSize, height_ = kWindowSize;
};

// Waits for the probe to show a frame of the main window drawn for a window `width` wide
// and 500 high: the viewport above the panel and the projection's scale for its aspect.
void checkViewport(Run &run, const long_runs::WatchedViewer &watched,
                   const e2e::ViewerWindows &viewer, int width) {
  const int panel = e2e::rootGeometry(viewer.panel).height;
  const int sceneHeight = kWindowSize - panel;
  const double aspect = static_cast<double>(width) / sceneHeight;
  char seen[160] = "no frame";
  const bool right = e2e::waitUntil([&] {
    const std::optional<ProbeReport> r = watched.report();
    const ProbeReport::Drawable *main = r ? r->of(viewer.main) : nullptr;
    if (!main) return false;
    std::snprintf(seen, sizeof seen, "viewport %d %d %d %d, projection %.5f %.5f",
                  main->viewport[0], main->viewport[1], main->viewport[2], main->viewport[3],
                  main->projection0, main->projection5);
    return main->viewport[0] == 0 && main->viewport[1] == panel && main->viewport[2] == width &&
           main->viewport[3] == sceneHeight && std::fabs(main->projection0 - 2.5 / aspect) < 1e-4 &&
           std::fabs(main->projection5 - 2.5) < 1e-4;
  });
  char expected[96];
  std::snprintf(expected, sizeof expected, "viewport 0 %d %d %d, projection %.5f 2.50000", panel,
                width, sceneHeight, 2.5 / aspect);
  run.check(right, "at " + str(width) + " x 500: " + seen + " (" + expected + " wanted)");
}

void checkResize(Run &run, const e2e::ViewerWindows &viewer, int width) {
  run.check(e2e::resize(viewer.main, width, kWindowSize), "window resized to " + str(width) + " x 500");
}

// The scene's pixels (the rows above the panel) that differ from the background, and those of
// a 500-wide window that differ from the same columns in the middle of a wider one. The
// frustum's height is fixed, so a wider window shows the same scene, pixel for pixel, with
// more of it at the sides. A pixel differs when its three channels together are off by more
// than a rounding's worth.
constexpr int kRounding = 24;
long shownPixels(const e2e::Image &image, int rows) {
  long shown = 0;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < image.width; ++x)
      shown += e2e::pixelsDiffer(image.at(x, y), {0, 0, 0}, kRounding, e2e::PixelMeasure::summed);
  return shown;
}
long centredMismatch(const e2e::Image &narrow, const e2e::Image &wide, int rows) {
  const int shift = (wide.width - narrow.width) / 2;
  long differing = 0;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < narrow.width; ++x)
      differing += e2e::pixelsDiffer(narrow.at(x, y), wide.at(x + shift, y), kRounding,
                                     e2e::PixelMeasure::summed);
  return differing;
}

// The viewport at 500 and 700 wide, the panel's strip and the same scene in both.
void checkViewports(Run &run, const long_runs::WatchedViewer &watched,
                    const e2e::ViewerWindows &viewer) {
  checkResize(run, viewer, kWindowSize);
  checkViewport(run, watched, viewer, kWindowSize);
  const e2e::Rect main = e2e::rootGeometry(viewer.main), panel = e2e::rootGeometry(viewer.panel);
  run.check(panel.x == main.x && panel.y + panel.height == main.y + main.height &&
                panel.width >= main.width,
            "panel at " + str(panel.x) + "," + str(panel.y) + " " + str(panel.width) + " x " +
                str(panel.height) + ", along the bottom of the window at " + str(main.x) + "," +
                str(main.y) + " " + str(main.width) + " x " + str(main.height));

  const int rows = panel.y - main.y;
  auto still = [&] {  // a screenshot once two in a row, some frames apart, agree
    return e2e::settledPicture(viewer.main, rows, e2e::Millis(100)).value_or(e2e::grab(viewer.main));
  };
  const e2e::Image narrow = still();
  const long pixels = static_cast<long>(rows) * narrow.width, shown = shownPixels(narrow, rows);
  run.check(shown * 100 > pixels, "scene pixels shown at 500 x 500 " + str(shown) + " of " +
                                      str(pixels) + " (more than 1 % wanted)");
  checkResize(run, viewer, kWiderWidth);
  checkViewport(run, watched, viewer, kWiderWidth);
  const e2e::Image wide = still();
  const long differing = centredMismatch(narrow, wide, rows);
  const bool same = run.check(differing * 100 < pixels,
                              "centred scene pixels differing between 500 and 700 wide " +
                                  str(differing) + " of " + str(pixels) + " (under 1 % wanted)");
  if (!same) {
    const std::optional<std::string> narrowPng = e2e::keepPicture(narrow, "storm-500.png");
    const std::optional<std::string> widePng = e2e::keepPicture(wide, "storm-700.png");
    if (narrowPng && widePng) run.say("screenshots " + *narrowPng + " and " + *widePng);
  }
  checkResize(run, viewer, kWindowSize);
}

unsigned parse(int argc, char **argv, int &seconds) {
  unsigned seed = static_cast<unsigned>(
      std::chrono::system_clock::now().time_since_epoch().count() % 1000000000);
  command_line::CommandLine commandLine({{"seed", "N", [&seed](const char *text) {
                                            const std::optional<long> n = command_line::wholeNumber(text);
                                            if (n && *n >= 0) seed = static_cast<unsigned>(*n);
                                            return n && *n >= 0;
                                          }}},
                                        "[SECONDS]");
  const std::vector<std::string> operands = commandLine.parse(argc, argv, 0, 1);
  if (!operands.empty()) {
    const std::optional<long> n = command_line::wholeNumber(operands[0].c_str());
    if (!n) commandLine.refuse();
    seconds = static_cast<int>(std::max(1L, *n));
  }
  return seed;
}

}  // namespace

int main(int argc, char **argv) {
  int seconds = 30;
  const unsigned seed = parse(argc, argv, seconds);
  Run run("storm");
  run.say(str(seconds) + " s, seed " + std::to_string(seed) + " (replay: tools/long-run storm --seed " +
          std::to_string(seed) + " " + str(seconds) + ")");
  long_runs::WatchedViewer watched({VIEWER_PATH});
  const std::optional<e2e::ViewerWindows> viewer = e2e::waitForViewer(VIEWER_PATH);
  if (!run.check(viewer.has_value(), "viewer window with its panel shown")) return run.end();

  Storm storm(*viewer, seed);
  std::atomic<long> sent{0};
  run.progress([&] { return "events " + str(sent.load()) + ", " + watched.figures(); });
  const auto end = e2e::Clock::now() + std::chrono::seconds(seconds);
  bool alive = true;
  while (e2e::Clock::now() < end && storm.total() < kMaxEvents && alive) {
    storm.sendOne();
    sent.store(storm.total());
    if (storm.total() % 100 == 0) alive = watched.process().running();
  }
  storm.flush();
  // Nothing stays held down after the storm.
  e2e::xdotool({"keyup", "shift", "keyup", "ctrl", "mouseup", "1", "mouseup", "2", "mouseup", "3"});
  run.say("sent " + str(storm.total()) + " events in " + str(storm.calls()) + " xdotool calls, " +
          str(storm.failedCalls()) + " of which failed");
  if (!run.check(alive && watched.process().running(), "viewer running after the storm"))
    return run.end(" (seed " + std::to_string(seed) + ")");

  // Back to the start-up size first: the window may be too low to show the panel.
  checkResize(run, *viewer, kWindowSize);
  e2e::stopSpin(*viewer);
  const std::optional<ProbeReport> afterStorm = watched.report();
  const unsigned long before = afterStorm ? afterStorm->frames : 0;
  unsigned long after = before;
  e2e::waitUntil([&] {
    const std::optional<ProbeReport> r = watched.report();
    after = r ? r->frames : before;
    return after > before + 10;
  });
  run.check(after > before + 10,
            "frames presented after the storm " + str(static_cast<long>(after - before)) +
                " (more than 10 wanted)");
  checkViewports(run, watched, *viewer);
  if (!run.check(e2e::startSpin(*viewer), "scene turning after a flick")) {
    const std::optional<std::string> png = e2e::keepPicture(e2e::grab(viewer->main), "storm-flick.png");
    if (png) run.say("screenshot " + *png);
  }
  e2e::stopSpin(*viewer);
  run.checkEscape(*viewer, watched.process());
  run.checkGlErrors(watched.report());
  return run.end(" (seed " + std::to_string(seed) + ")");
}
