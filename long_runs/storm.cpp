// viewer_storm [SECONDS] [--seed N]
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
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "e2e.h"
#include "progress.h"
#include "report_text.h"
#include "viewer_session.h"

namespace {

using reliability::grouped;
using reliability::ProbeReport;
using viewer_test::ViewerWindows;

constexpr int kWindowSize = 500;
constexpr int kWiderWidth = 700;
constexpr long kMaxEvents = 50000;
constexpr int kEventsPerCall = 5;

struct Options {
  int seconds = 30;
  unsigned seed = 0;
  bool seedGiven = false;
};

Options parse(int argc, char **argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
      options.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
      options.seedGiven = true;
    } else {
      options.seconds = std::max(1, std::atoi(argv[i]));
    }
  }
  if (!options.seedGiven)
    options.seed = static_cast<unsigned>(
        std::chrono::system_clock::now().time_since_epoch().count() % 1000000000);
  return options;
}

std::string str(long v) { return std::to_string(v); }

// A share as a person reads it: "0.12 %".
std::string percent(double share) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f %%", 100 * share);
  return text;
}

// The kinds of event the storm sends, and how its closing lines name them.
enum EventKind {
  kClickInMain, kClickInPanel, kDragFromMain, kDragFromPanel, kKeyInMain, kKeyInPanel,
  kResize, kResizeBelowPanel, kResizeToWidth0, kEventKinds
};
struct EventName {
  const char *one, *many;
};
constexpr EventName kEventNames[kEventKinds] = {
    {"click in the main window", "clicks in the main window"},
    {"click in the panel", "clicks in the panel"},
    {"drag from the main window", "drags from the main window"},
    {"drag from the panel", "drags from the panel"},
    {"key in the main window", "keys in the main window"},
    {"key in the panel", "keys in the panel"},
    {"resize", "resizes"},
    {"resize below the panel's height", "resizes below the panel's height"},
    {"resize to width 0", "resizes to width 0"},
};

// Sends random events to the viewer's two windows, keeping count by kind.
class Storm {
public:
  Storm(const ViewerWindows &viewer, unsigned seed) : viewer_(viewer), random_(seed) {}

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

  // "1,020 clicks in the main window, ... and 45 resizes to width 0"
  std::string sentWords() const {
    std::vector<std::string> kinds;
    for (int kind = 0; kind < kEventKinds; ++kind)
      if (sent_[kind] > 0)
        kinds.push_back(
            reliability::counted(sent_[kind], kEventNames[kind].one, kEventNames[kind].many));
    return reliability::listed(kinds);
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

  bool inPanel() const { return visiblePanel().width > 0; }

  // A point in the panel (when it shows and `panel` is asked for) or in the scene, the part
  // of the window above the panel.
  std::pair<int, int> pointIn(bool panel) {
    if (panel && inPanel()) {
      const e2e::Rect r = visiblePanel();
      return {r.x + between(0, r.width - 1), r.y + between(0, r.height - 1)};
    }
    const int sceneHeight = std::min(height_, viewer_.sceneRows());
    return {viewer_.mainRect.x + between(0, width_ - 1),
            viewer_.mainRect.y + between(0, sceneHeight - 1)};
  }

  // Events go out a few to one xdotool call, which runs them one after the other.
  void send(EventKind kind, const std::vector<std::string> &args) {
    pending_.insert(pending_.end(), args.begin(), args.end());
    ++sent_[kind];
    ++total_;
    if (++pendingEvents_ == kEventsPerCall) flush();
  }

  void click() {
    const bool panel = between(0, 1) == 1 && inPanel();
    const auto [x, y] = pointIn(panel);
    // mousedown and mouseup rather than xdotool's click, which waits 100 ms after it.
    const std::string button = str(between(1, 3));
    send(panel ? kClickInPanel : kClickInMain,
         {"mousemove", str(x), str(y), "mousedown", button, "mouseup", button});
  }

  void drag() {
    const bool panel = between(0, 1) == 1 && inPanel();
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
    send(panel ? kDragFromPanel : kDragFromMain, args);
  }

  void key() {
    // Escape only where it must not end the viewer: over the panel.
    static const std::vector<std::string> keys = {"a", "Z", "5", "space", "Return", "Tab",
                                                  "BackSpace", "Left", "Up", "F1", "shift+Tab",
                                                  "ctrl+a", "Delete", "plus", "minus"};
    const bool panel = between(0, 1) == 1 && inPanel();
    const std::string key =
        panel && between(0, 4) == 0 ? "Escape" : keys[between(0, static_cast<int>(keys.size()) - 1)];
    const auto [x, y] = pointIn(panel);
    send(panel ? kKeyInPanel : kKeyInMain, {"mousemove", str(x), str(y), "key", key});
  }

  void resize() {
    const int kind = between(0, 9);
    int w = between(1, 900), h = between(1, 800);
    if (kind == 0) w = 0;                                       // refused by X: keeps the width
    if (kind == 1) h = between(1, viewer_.panelRect.height - 1);  // lower than the panel
    if (kind == 2) w = 1, h = 1;
    send(kind == 0 ? kResizeToWidth0 : kind == 1 ? kResizeBelowPanel : kResize,
         {"windowsize", str(static_cast<long>(viewer_.main)), str(w), str(h)});
    if (w > 0) width_ = w;
    if (h > 0) height_ = h;
  }

  const ViewerWindows &viewer_;
  std::mt19937 random_;
  long sent_[kEventKinds] = {};
  long total_ = 0;
  std::vector<std::string> pending_;
  int pendingEvents_ = 0;
  long calls_ = 0, failedCalls_ = 0;
  int width_ = kWindowSize, height_ = kWindowSize;
};

// The storm's progress line, while it runs; lines of its own go through it.
reliability::Progress *progressLine = nullptr;
void say(const std::string &line) {
  if (progressLine)
    progressLine->say(line);
  else
    std::printf("%s\n", line.c_str());
}

int failures = 0;
void check(bool ok, const std::string &what) {
  if (ok) return;
  say("storm: FAILED: " + what);
  ++failures;
}

// Waits for the probe to show a frame of the main window drawn for a window `width` wide
// and 500 high: the viewport above the panel and the projection's scale for its aspect.
bool viewportRight(const ViewerWindows &viewer, const std::string &report, int width,
                   std::string &seen) {
  const int panel = e2e::rootGeometry(viewer.panel).height;
  const int sceneHeight = kWindowSize - panel;
  const double aspect = static_cast<double>(width) / sceneHeight;
  return e2e::waitUntil([&] {
    const std::optional<ProbeReport> r = reliability::readProbeReport(report);
    const ProbeReport::Drawable *main = r ? r->of(viewer.main) : nullptr;
    if (!main) return false;
    char text[160];
    std::snprintf(text, sizeof text, "viewport %d %d %d %d, projection %.5f %.5f",
                  main->viewport[0], main->viewport[1], main->viewport[2], main->viewport[3],
                  main->projection0, main->projection5);
    seen = text;
    return main->viewport[0] == 0 && main->viewport[1] == panel && main->viewport[2] == width &&
           main->viewport[3] == sceneHeight && std::fabs(main->projection0 - 2.5 / aspect) < 1e-4 &&
           std::fabs(main->projection5 - 2.5) < 1e-4;
  });
}

// A screenshot once two in a row, some frames apart, agree: the scene at rest.
e2e::Image still(const ViewerWindows &viewer) {
  e2e::Image last = e2e::grab(viewer.main), now = last;
  e2e::waitUntil([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    now = e2e::grab(viewer.main);
    const bool same = e2e::sameRows(now, last, std::min(now.height, last.height));
    last = now;
    return same;
  });
  return now;
}

// Share of the scene's pixels that are not the black background.
double shownShare(const e2e::Image &image, int rows) {
  long shown = 0;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < image.width; ++x) {
      const e2e::Image::Pixel p = image.at(x, y);
      if (p.r + p.g + p.b > 24) ++shown;
    }
  return static_cast<double>(shown) / (static_cast<double>(rows) * image.width);
}

// The scene's pixels of a 500-wide window that differ from the same columns in the middle of
// a wider one. The frustum's height is fixed, so a wider window shows the same scene, pixel
// for pixel, with more of it at the sides. A pixel differs when its three channels together
// are off by more than a rounding's worth.
struct Mismatch {
  long differing = 0, pixels = 0;
  double share() const { return pixels ? static_cast<double>(differing) / pixels : 1; }
};
Mismatch centredMismatch(const e2e::Image &narrow, const e2e::Image &wide, int rows) {
  const int shift = (wide.width - narrow.width) / 2;
  long differing = 0;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < narrow.width; ++x) {
      const e2e::Image::Pixel a = narrow.at(x, y), b = wide.at(x + shift, y);
      if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24) ++differing;
    }
  return {differing, static_cast<long>(rows) * narrow.width};
}

// Returns how much of the centred scene differs between 500 and 700 wide.
Mismatch checkViewport(const ViewerWindows &viewer, const std::string &report) {
  std::string seen;
  check(e2e::resize(viewer.main, kWindowSize, kWindowSize), "the window did not return to 500 x 500");
  check(viewportRight(viewer, report, kWindowSize, seen), "wrong viewport at 500 x 500: " + seen);
  const e2e::Rect main = e2e::rootGeometry(viewer.main), panel = e2e::rootGeometry(viewer.panel);
  check(panel.x == main.x && panel.y + panel.height == main.y + main.height &&
            panel.width >= main.width,
        "the panel's strip is not along the window's bottom edge");

  const int sceneRows = panel.y - main.y;
  const e2e::Image narrow = still(viewer);
  check(shownShare(narrow, sceneRows) > 0.01, "the scene shows nothing at 500 x 500");
  check(e2e::resize(viewer.main, kWiderWidth, kWindowSize), "the window did not widen");
  check(viewportRight(viewer, report, kWiderWidth, seen), "wrong viewport at 700 x 500: " + seen);
  const e2e::Image wide = still(viewer);
  const Mismatch mismatch = centredMismatch(narrow, wide, sceneRows);
  check(mismatch.share() < 0.01, "at 700 px wide the centred scene differs from the 500 px one in " +
                                     percent(mismatch.share()) + " of its pixels (1 % or more)");
  if (mismatch.share() >= 0.01) {
    const std::optional<std::string> narrowPng = e2e::keepPicture(narrow, "storm-500.png");
    const std::optional<std::string> widePng = e2e::keepPicture(wide, "storm-700.png");
    if (narrowPng && widePng) say("storm: screenshots " + *narrowPng + " and " + *widePng);
  }
  check(e2e::resize(viewer.main, kWindowSize, kWindowSize), "the window did not return to 500 x 500");
  return mismatch;
}

// "matches the 500 px one pixel for pixel", or how much of it differs.
std::string centredWords(const Mismatch &mismatch) {
  if (mismatch.differing == 0) return "matches the 500 px one pixel for pixel";
  return "matches the 500 px one in all but " + grouped(mismatch.differing) + " of its " +
         grouped(mismatch.pixels) + " pixels";
}

std::string glErrors(const ProbeReport &report) {
  return reliability::glErrorWords(report.errors, report.firstError);
}

// Where the storm has got to, for its progress line.
struct StormStage {
  int seconds = 0;
  std::string report;
  e2e::Clock::time_point start = e2e::Clock::now();
  std::atomic<long> eventsSent{0};
  std::atomic<bool> checking{false};

  std::string describe() const {
    const std::optional<ProbeReport> r = reliability::readProbeReport(report);
    const std::string frames =
        r ? reliability::counted(static_cast<long>(r->frames), "frame", "frames") + ", " +
                glErrors(*r)
          : "no frame yet";
    if (checking.load())
      return "storm: checking the viewer after the storm: " + frames;
    const long elapsed =
        std::chrono::duration_cast<std::chrono::seconds>(e2e::Clock::now() - start).count();
    return "storm: " + std::to_string(std::min<long>(elapsed, seconds)) + " s of " +
           std::to_string(seconds) + ": " +
           reliability::counted(eventsSent.load(), "event", "events") + " sent, " + frames;
  }
};

}  // namespace

int main(int argc, char **argv) {
  const Options options = parse(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::printf("storm: %d s, seed %u (replay: tools/long-run storm --seed %u %d)\n", options.seconds,
              options.seed, options.seed, options.seconds);

  reliability::RunFolder dir;
  StormStage stage;
  stage.seconds = options.seconds;
  stage.report = dir.file("gl-probe.txt");
  const std::string &report = stage.report;
  e2e::Process process(
      {VIEWER_PATH}, dir.path(),
      {"LD_PRELOAD=" SWAP_HOOK_PATH, "SWAP_HOOK=gl-errors", "SWAP_HOOK_OUT=" + report});
  const std::optional<ViewerWindows> viewer = viewer_test::waitForViewer(VIEWER_PATH);
  if (!viewer) {
    std::printf("storm: FAILED: the viewer showed no window with its panel\n");
    return 1;
  }

  Storm storm(*viewer, options.seed);
  stage.start = e2e::Clock::now();
  reliability::Progress progress([&stage] { return stage.describe(); });
  progressLine = &progress;
  const auto end = stage.start + std::chrono::seconds(options.seconds);
  bool alive = true;
  while (e2e::Clock::now() < end && storm.total() < kMaxEvents && alive) {
    storm.sendOne();
    stage.eventsSent.store(storm.total());
    if (storm.total() % 100 == 0)
      alive = process.running();
  }
  storm.flush();
  stage.checking.store(true);
  alive = alive && process.running();
  // Nothing stays held down after the storm.
  e2e::xdotool({"keyup", "shift", "keyup", "ctrl", "mouseup", "1", "mouseup", "2", "mouseup", "3"});
  const std::optional<ProbeReport> afterStorm = reliability::readProbeReport(report);

  const std::string failedCalls =
      storm.failedCalls() == 0 ? "none failed" : grouped(storm.failedCalls()) + " of them failed";
  say("storm: sent " + reliability::counted(storm.total(), "event", "events") + " in " +
      std::to_string(options.seconds) + " s: " + storm.sentWords() + ", in " +
      reliability::counted(storm.calls(), "xdotool call", "xdotool calls") + " (" + failedCalls +
      ").");
  check(alive, "the viewer died during the storm");

  Mismatch mismatch;
  bool turning = false;
  if (alive) {
    // Back to the start-up size first: the window may be too low to show the panel.
    check(e2e::resize(viewer->main, kWindowSize, kWindowSize),
          "the window did not return to 500 x 500");
    reliability::stopSpin(*viewer);
    const unsigned long before = afterStorm ? afterStorm->frames : 0;
    check(e2e::waitUntil([&] {
            const std::optional<ProbeReport> r = reliability::readProbeReport(report);
            return r && r->frames > before + 10;
          }),
          "no frames presented after the storm");
    mismatch = checkViewport(*viewer, report);
    turning = reliability::startSpin(*viewer);
    check(turning, "a flick no longer turns the scene");
    if (!turning) {
      const std::optional<std::string> png =
          e2e::keepPicture(e2e::grab(viewer->main), "storm-flick.png");
      if (png)
        say("storm: screenshot " + *png);
    }
    reliability::stopSpin(*viewer);

    const std::optional<int> status = viewer_test::endWithEscape(*viewer, process);
    check(status.has_value(), "Escape did not end the viewer");
    if (status)
      check(WIFEXITED(*status) && WEXITSTATUS(*status) == 0,
            "the viewer did not end with status 0");
  }
  progress.stop();
  progressLine = nullptr;

  const std::optional<ProbeReport> final = reliability::readProbeReport(report);
  check(final.has_value(), "the swap hook wrote no report");
  if (final) check(final->errors == 0, "glGetError reported errors");
  const std::string frames =
      final ? reliability::counted(static_cast<long>(final->frames), "frame", "frames")
            : "no frames";
  if (failures == 0)
    std::printf(
        "storm: after %s the scene still draws and a flick still turns it; at %d px "
        "wide the centred scene %s; %s in %s; Escape ended the viewer with status 0.\n",
        reliability::counted(storm.total(), "event", "events").c_str(), kWiderWidth,
        centredWords(mismatch).c_str(), glErrors(*final).c_str(), frames.c_str());
  else if (final)
    std::printf("storm: the viewer presented %s with %s.\n", frames.c_str(),
                glErrors(*final).c_str());
  std::printf("storm: %s (seed %u)\n", failures ? "FAILED" : "passed", options.seed);
  return failures ? 1 : 0;
}
