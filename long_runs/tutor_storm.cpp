// tutor_storm [--seed N] [SECONDS]
// Random presses, drags and keys on the tutor's pane of calls, the ball and Zoom (on $DISPLAY),
// played twice from the default numbers: for SECONDS (default 120) in all and at least 2,000
// events each time; --seed replays one. Every second the last frame's calls, recorded as the
// tutor makes them, must carry only finite numbers, each within its cell's range and none
// that GL refuses or that breaks the lighting equation; resident memory is read through the
// second playing. Then the tutor must still present frames, have made no GL error, not have
// grown, and end on Escape with 0.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "calls.h"
#include "command_line.h"
#include "live_scene.h"
#include "long_run.h"
#include "memory_trend.h"
#include "pane.h"
#include "platform/opengl.h"

namespace {

using e2e::str;
using long_runs::LongRun;

constexpr char paneTitle[] = "tutor: the frame's calls";
constexpr long kLeastEvents = 2000;
constexpr long kMaxEvents = 50000;
constexpr int kEventsPerCall = 5;
// Twice the soak's: besides the steps of about half a MiB that resident memory takes by itself,
// the driver may yet build code for a mix that no frame of the first playing drew, as frames fall
// between other events each time (up to 2.2 MiB in twelve runs).
constexpr long kResidentGrowthLimitKiB = 4096;
// A leak may fill what the driver gave back before it raises resident memory, so the heap the
// tutor holds is judged too: over a second playing it moves by half a MiB at most.
constexpr long kHeapGrowthLimitKiB = 1024;
// The driver builds and keeps code for each new mix of switches, a light at infinity or
// not, attenuation or none: some 15 MiB over a first minute of the storm, and more in each
// minute after, as the mixes not yet seen grow rare. So the storm is played twice from the
// default numbers, and memory judged over the second playing only: by then every mix it
// reaches has been reached once, and only the tutor's own growth is left to see.

// Sends random events to the pane and the panel, a few to each xdotool call. The cells are
// found where the pane lays them out with the viewer's numbers; a changed number may widen
// its line, so a press aimed at a later cell of it may land beside it, which rough use does too.
// A drag stays inside the window it starts in. freeglut 3.4 keeps the data of an XInput 2
// event that comes for a window not its own, which a drag released outside the tutor's windows
// brings (the root's): about 190 bytes a drag, which would hide what the tutor held itself.
class Storm {
public:
  Storm(const e2e::ViewerWindows &tutor, const e2e::Rect &pane, unsigned seed)
      : tutor_(tutor), pane_(pane), places_(tutor::cellPlaces()), random_(seed) {}

  void sendOne() {
    const int pick = between(0, 99);
    std::vector<std::string> event = pick < 25   ? pressCell()
                                     : pick < 60 ? dragCell()
                                     : pick < 75 ? dragPanel()
                                     : pick < 80 ? clickPanel()
                                                 : key();
    pending_.insert(pending_.end(), event.begin(), event.end());
    if (++total % kEventsPerCall == 0) flush();
  }
  void flush() {
    if (!pending_.empty()) failedCalls += !e2e::xdotool(pending_);
    pending_.clear();
  }

  long total = 0, failedCalls = 0;

private:
  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  std::pair<int, int> aCell() {
    const tutor::CellPlace &p = places_[between(0, static_cast<int>(places_.size()) - 1)];
    return {pane_.x + p.centreX() + between(-3, 3), pane_.y + p.centreY() + between(-4, 4)};
  }

  std::vector<std::string> pressCell() {
    const auto [x, y] = aCell();
    const std::string button = str(between(0, 4) == 0 ? between(2, 3) : 1);
    return {"mousemove", str(x), str(y), "mousedown", button, "mouseup", button};
  }

  // Mostly up or down, often far past a range's end, and now and then to the pane's edge.
  std::vector<std::string> dragCell() {
    auto [x, y] = aCell();
    std::vector<std::string> args{"mousemove", str(x), str(y), "mousedown", "1"};
    const int reach = between(0, 3) == 0 ? 700 : 120;
    for (int i = 0, steps = between(2, 8); i < steps; ++i) {
      x = std::clamp(x + between(-15, 15), pane_.x, pane_.x + pane_.width - 1);
      y = std::clamp(y + between(-reach, reach), pane_.y, pane_.y + pane_.height - 1);
      args.insert(args.end(), {"mousemove", str(x), str(y)});
    }
    args.insert(args.end(), {"mouseup", "1"});
    return args;
  }

  // A drag that starts on the ball or on Zoom.
  std::vector<std::string> dragPanel() {
    const bool ball = between(0, 1) == 0;
    int x = ball ? tutor_.ballX() : tutor_.zoomX(), y = ball ? tutor_.ballY() : tutor_.zoomY();
    std::vector<std::string> args{"mousemove", str(x), str(y), "mousedown", "1"};
    const e2e::Rect &w = tutor_.mainRect;
    for (int i = 0, steps = between(2, 8); i < steps; ++i) {
      x = std::clamp(x + between(-40, 40), w.x, w.x + w.width - 1);
      y = std::clamp(y + between(-40, 40), w.y, w.y + w.height - 1);
      args.insert(args.end(), {"mousemove", str(x), str(y)});
    }
    args.insert(args.end(), {"mouseup", "1"});
    return args;
  }

  std::vector<std::string> clickPanel() {
    const e2e::Rect &p = tutor_.panelRect;
    const int x = p.x + between(0, p.width - 1), y = p.y + between(0, p.height - 1);
    return {"mousemove", str(x), str(y), "mousedown", "1", "mouseup", "1"};
  }

  // Over the pane or the scene; never Escape, which ends the tutor. A reset now and then.
  std::vector<std::string> key() {
    static const std::vector<std::string> keys = {
        "p", "a", "Z", "5", "space", "Up", "F1", "shift+Tab", "ctrl+a", "Delete", "plus", "minus"};
    const std::string key =
        between(0, 19) == 0 ? "r" : keys[between(0, static_cast<int>(keys.size()) - 1)];
    const bool pane = between(0, 1) == 0;
    const int x = pane ? pane_.x + between(0, pane_.width - 1)
                       : tutor_.mainRect.x + between(0, tutor_.mainRect.width - 1);
    const int y = pane ? pane_.y + between(0, pane_.height - 1)
                       : tutor_.mainRect.y + between(0, tutor_.sceneRows() - 1);
    return {"mousemove", str(x), str(y), "key", key};
  }

  const e2e::ViewerWindows &tutor_;
  const e2e::Rect pane_;
  const std::vector<tutor::CellPlace> places_;
  std::mt19937 random_;
  std::vector<std::string> pending_;
};

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

struct Call {
  std::string name;
  std::vector<double> args;
};

std::vector<Call> recordedFrame(const std::string &path) {
  std::vector<Call> calls;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    Call call;
    words >> call.name;
    for (std::string word; words >> word;) call.args.push_back(std::strtod(word.c_str(), nullptr));
    calls.push_back(call);
  }
  return calls;
}

// The range of the one cell whose meaning starts so, from the tutor's own table of cells.
const tutor::Cell &cellMeaning(const std::string &meaning) {
  for (const tutor::Cell &c : tutor::calls().cells)
    if (c.meaning.rfind(meaning, 0) == 0) return c;
  std::fprintf(stderr, "tutor-storm: no cell means \"%s\"\n", meaning.c_str());
  std::abort();
}

// What a recorded frame breaks, empty when nothing: a number not finite, outside its cell's
// range, or one that GL refuses or that breaks the equation.
class FrameRules {
public:
  std::vector<std::string> broken(const std::vector<Call> &frame) const {
    std::vector<std::string> found;
    auto within = [&](const std::string &call, double value, const std::string &meaning,
                      double sign = 1) {
      const tutor::Cell &c = cellMeaning(meaning);
      const double v = sign * value, slack = 1e-5 * std::max(1.0, std::abs(c.hi));
      if (!(v >= c.lo - slack && v <= c.hi + slack))
        found.push_back(call + ": " + number(v) + " outside " + number(c.lo) + " to " +
                        number(c.hi) + " (" + meaning + ")");
    };
    bool frustumSeen = false;
    int translationsAfter = 0, rotationsAfter = 0;
    std::vector<const Call *> cylinders;
    double attenuation[3] = {-1, -1, -1};
    for (const Call &call : frame) {
      for (double a : call.args)
        if (!std::isfinite(a)) found.push_back(call.name + " with an argument not finite");
      const auto &a = call.args;
      auto is = [&](const char *name, size_t n) { return call.name == name && a.size() == n; };
      if (is("glLightModelfv", 5) && a[0] == GL_LIGHT_MODEL_AMBIENT) {
        for (int k = 1; k <= 3; ++k) within(call.name, a[k], "The light model's ambient");
      } else if (is("glLightModelf", 2) && a[0] == GL_LIGHT_MODEL_TWO_SIDE) {
        within(call.name, a[1], "Two-sided lighting");
      } else if (is("glLightfv", 6)) {
        lightVector(call, within);
      } else if (is("glLightf", 3) && a[1] >= GL_CONSTANT_ATTENUATION &&
                 a[1] <= GL_QUADRATIC_ATTENUATION) {
        static const char *factors[] = {"constant", "linear", "quadratic"};
        const int k = static_cast<int>(a[1]) - GL_CONSTANT_ATTENUATION;
        attenuation[k] = a[2];
        within(
            call.name, a[2],
            std::string("The light divided by constant + linear d + quadratic d^2: ") + factors[k]);
      } else if (is("glFrustum", 6)) {
        frustumSeen = true;
        within(call.name, a[3], "glFrustum's top");
        within(call.name, a[4], "The near plane's distance");
        within(call.name, a[5], "The far plane's distance");
        if (!(a[4] > 0 && a[5] > a[4]))
          found.push_back("glFrustum: near " + number(a[4]) + ", far " + number(a[5]));
      } else if (is("glTranslated", 3) && frustumSeen && translationsAfter++ == 0) {
        within(call.name, a[2], "The eye's distance", -1);
      } else if (is("glRotated", 4) && frustumSeen && rotationsAfter < 2) {
        within(call.name, a[0], rotationsAfter++ == 0 ? "The fixed tilt" : "The fixed turn");
      } else if (is("glMaterialfv", 6)) {
        material(call, within);
      } else if (is("gluCylinder", 5)) {
        cylinders.push_back(&call);
      }
    }
    if (attenuation[0] == 0 && attenuation[1] == 0 && attenuation[2] == 0)
      found.push_back("glLightf: all three attenuation factors 0");
    // The frame's last two cylinders are the textured cones; the axes' are fixed.
    for (size_t k = cylinders.size() >= 2 ? cylinders.size() - 2 : 0; k < cylinders.size(); ++k) {
      within("gluCylinder", cylinders[k]->args[3], "The cones' slices");
      within("gluCylinder", cylinders[k]->args[4], "The cones' stacks");
    }
    if (!frustumSeen) found.push_back("no glFrustum in the recorded frame");
    return found;
  }

private:
  template <typename Within>
  static void lightVector(const Call &call, Within &within) {
    const auto &a = call.args;
    const char *colours[] = {"Light 0's own ambient", "Light 0's diffuse", "Light 0's specular"};
    if (a[1] >= GL_AMBIENT && a[1] <= GL_SPECULAR) {
      for (int k = 2; k <= 4; ++k) within(call.name, a[k], colours[int(a[1]) - GL_AMBIENT]);
    } else if (a[1] == GL_POSITION) {
      within(call.name, a[2], "The light's x");
      within(call.name, a[3], "The light's y");
      within(call.name, a[4], "The light's z");
      within(call.name, a[5], "w: 1");
    }
  }
  template <typename Within>
  static void material(const Call &call, Within &within) {
    const auto &a = call.args;
    if (a[1] == GL_SHININESS) return within(call.name, a[2], "The cones' shininess");
    const char *colours[] = {"The cones' ambient", "The cones' diffuse", "The cones' specular"};
    if (a[1] >= GL_AMBIENT && a[1] <= GL_SPECULAR)
      for (int k = 2; k <= 4; ++k) within(call.name, a[k], colours[int(a[1]) - GL_AMBIENT]);
  }
};

// What the storm sees of the tutor each second, on a thread of its own beside the events;
// resident memory only while `measuring`.
struct Watch {
  std::atomic<long> framesChecked{0}, framesBroken{0};
  std::atomic<bool> measuring{false};
  std::vector<long> residentKiB, heapKiB;
  std::vector<std::string> firstBroken;
};

void watchEachSecond(LongRun &run, const std::string &recording, std::atomic<bool> &stop,
                     Watch &watch) {
  const FrameRules rules;
  while (!stop) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::vector<Call> frame = recordedFrame(recording);
    if (frame.empty()) continue;  // none written yet
    const std::vector<std::string> broken = rules.broken(frame);
    ++watch.framesChecked;
    if (!broken.empty()) {
      if (watch.framesBroken++ == 0) watch.firstBroken = broken;
    }
    if (watch.measuring) {
      watch.residentKiB.push_back(run.residentKiB());
      const std::optional<long_runs::ProbeReport> report = run.report();
      watch.heapKiB.push_back(report ? report->heapKiB : -1);
    }
  }
}

}  // namespace

int main(int argc, char **argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each line in a log as it comes
  int seed = -1;
  command_line::CommandLine commandLine({{"seed", "N", command_line::wholeNumberInto(seed, 0)}},
                                        "[SECONDS]");
  const std::vector<std::string> operands = commandLine.parse(argc, argv, 0, 1);
  const long seconds =
      operands.empty() ? 120 : std::max(1L, commandLine.wholeNumberIn(operands[0]));
  if (seed < 0) seed = std::chrono::system_clock::now().time_since_epoch().count() % 1000000000;
  const std::string replay = " (seed " + str(seed) + ")";

  tutor::reset();  // this program's copy of the cells: their ranges and where the pane puts them
  e2e::TempFolder recordings("tutor-storm");
  const std::string recording = recordings.file("calls.txt");
  LongRun run("tutor-storm", e2e::programCommand(TUTOR_PATH), CALL_RECORDER_PATH,
              {"CALL_RECORDER_OUT=" + recording});
  run.say(str(seconds) + " s, two playings of at least " + str(kLeastEvents) + " events, seed " +
          str(seed) + " (replay: tools/long-run tutor-storm --seed " + str(seed) + " " +
          str(seconds) + ")");
  const std::optional<e2e::ViewerWindows> tutor = e2e::waitForViewer(TUTOR_PATH);
  const std::optional<e2e::WindowId> paneWindow = e2e::findWindow(paneTitle);
  if (!run.check(tutor && paneWindow, "tutor's scene, panel and pane shown"))
    return run.end(replay);
  const e2e::Rect pane = e2e::rootGeometry(*paneWindow);

  Watch watch;
  std::atomic<bool> stop{false};
  std::thread watcher(watchEachSecond, std::ref(run), recording, std::ref(stop), std::ref(watch));
  std::atomic<long> sent{0};
  run.progress([&] {
    return "events " + str(sent.load()) + ", frames checked " + str(watch.framesChecked.load()) +
           ", broken " + str(watch.framesBroken.load());
  });
  // One playing of the storm from the default numbers: for `playSeconds` and at least
  // kLeastEvents, or, given `exactly`, that many events. False once the tutor has ended.
  auto play = [&](long playSeconds, long exactly, Storm &storm) {
    e2e::xdotool(
        {"mousemove", str(pane.x + pane.width / 2), str(pane.y + pane.height / 2), "key", "r"});
    const auto end = e2e::Clock::now() + std::chrono::seconds(playSeconds);
    bool alive = true;
    auto more = [&] {
      if (exactly > 0) return storm.total < exactly;
      return (e2e::Clock::now() < end || storm.total < kLeastEvents) && storm.total < kMaxEvents;
    };
    const long before = sent;
    while (more() && alive) {
      storm.sendOne();
      sent.store(before + storm.total);
      if (storm.total % 100 == 0) {
        alive = run.process().running();
        run.process().output();  // what p prints, read so that a full pipe never stops the tutor
      }
    }
    storm.flush();
    e2e::xdotool(
        {"keyup", "shift", "keyup", "ctrl", "mouseup", "1", "mouseup", "2", "mouseup", "3"});
    std::this_thread::sleep_for(std::chrono::seconds(1));  // the watch sees the last frame
    return alive && run.process().running();
  };
  Storm first(*tutor, pane, seed), second(*tutor, pane, seed);
  bool alive = play(seconds / 2, 0, first);
  run.say("first playing: " + str(first.total) + " events; resident memory is read through " +
          "the second, the same events again");
  watch.measuring = true;
  alive = alive && play(0, first.total, second);
  watch.measuring = false;
  stop = true;
  watcher.join();
  run.say("sent " + str(sent.load()) + " events; xdotool calls that failed " +
          str(first.failedCalls + second.failedCalls));
  if (!run.check(alive, "tutor running after the storm")) return run.end(replay);

  run.check(watch.framesChecked > 0 && watch.framesBroken == 0,
            "recorded frames checked " + str(watch.framesChecked.load()) +
                ", with a number not finite, out of its range or refused by GL " +
                str(watch.framesBroken.load()) + " (0 wanted)");
  for (const std::string &b : watch.firstBroken) run.say("  first broken: " + b);
  const long_runs::MemoryTrend trend = long_runs::trendOf(watch.residentKiB);
  run.check(trend.known() && trend.growthKiB() < kResidentGrowthLimitKiB,
            "resident growth " + str(trend.growthKiB()) + " KiB (limit " +
                str(kResidentGrowthLimitKiB) + "): lowest " + str(trend.firstLowKiB) +
                " KiB in the first third of the second playing, " + str(trend.lastLowKiB) +
                " KiB in the last");
  const long_runs::MemoryTrend heap = long_runs::trendOf(watch.heapKiB);
  run.check(heap.known() && heap.growthKiB() < kHeapGrowthLimitKiB,
            "heap growth " + str(heap.growthKiB()) + " KiB (limit " + str(kHeapGrowthLimitKiB) +
                "): lowest " + str(heap.firstLowKiB) + " KiB in the first third of the second " +
                "playing, " + str(heap.lastLowKiB) + " KiB in the last");
  e2e::stopSpin(*tutor);
  const unsigned long before = run.frames();
  long after = 0;
  e2e::waitUntil([&] { return (after = static_cast<long>(run.frames() - before)) > 10; });
  run.check(after > 10,
            "frames presented after the storm " + str(after) + " (more than 10 wanted)");
  run.endViewer(*tutor);
  return run.end(replay);
}
