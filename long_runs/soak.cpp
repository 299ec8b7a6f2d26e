// viewer_soak [--valgrind LOG] [--preload LIBRARY] [SECONDS]
//
// Starts the viewer (on $DISPLAY), flicks the ball so that the scene spins, and lets it spin
// for SECONDS (default 300). After a warm-up, once a second, it reads the viewer's resident
// memory and the heap it holds (the allocator's own count, read inside the viewer by the
// preloaded swap hook). Either one growing on through the run fails the soak: the lowest
// reading of the run's last third against the lowest of its first third (memory_trend.h says
// why). So does a single GL error before any swap, a scene no longer turning at the end, and
// Escape not ending the viewer with status 0.
//
// With --valgrind the viewer runs under memcheck instead (its log goes to LOG): memory is
// then valgrind's business, and any error it reports that the suppression file does not
// name fails the run. --preload puts LIBRARY into the viewer before the swap hook; the test
// that shows a leak fails the soak preloads one that leaks on every frame.
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "command_line.h"
#include "long_run.h"
#include "memory_trend.h"

namespace {

using long_runs::ProbeReport;

// The viewer's own heap does not move while it spins: every frame gives back what it takes.
// The limit leaves room for the few buffers the X library and the driver grow now and then.
constexpr long kHeapGrowthLimitKiB = 256;
// Resident memory steps by about 516 KiB, up and down, with pages the allocator and the
// driver keep or return by themselves. Four such steps that all stay are more than a sound
// viewer has shown; a leak that only resident memory sees (the driver's own mappings) still
// crosses this within minutes.
constexpr long kResidentGrowthLimitKiB = 2048;
constexpr int kValgrindErrorStatus = 97;

struct Options {
  int seconds = 300;
  std::string valgrindLog;  // empty: no valgrind
  std::string preload;
};

Options parse(int argc, char **argv) {
  Options o;
  auto store = [](std::string &into) {
    return [&into](const char *value) { return !(into = value).empty(); };
  };
  command_line::CommandLine commandLine(
      {{"valgrind", "LOG", store(o.valgrindLog)}, {"preload", "LIBRARY", store(o.preload)}},
      "[SECONDS]");
  const std::vector<std::string> operands = commandLine.parse(argc, argv, 0, 1);
  if (!operands.empty()) {
    const std::optional<long> seconds = command_line::wholeNumber(operands[0].c_str());
    if (!seconds) commandLine.refuse();
    o.seconds = static_cast<int>(std::max(4L, *seconds));
  }
  // The viewer starts in a folder of its own, where a relative path would not lead.
  if (!o.preload.empty()) o.preload = std::filesystem::absolute(o.preload).string();
  return o;
}

std::vector<std::string> viewerCommand(const Options &options) {
  if (options.valgrindLog.empty()) return {VIEWER_PATH};
  return {"valgrind", "--tool=memcheck", "--leak-check=full", "--show-leak-kinds=definite",
          "--errors-for-leak-kinds=definite", "--keep-debuginfo=yes", "--num-callers=40",
          "--suppressions=" VALGRIND_SUPPRESSIONS,
          "--error-exitcode=" + std::to_string(kValgrindErrorStatus),
          "--log-file=" + options.valgrindLog, VIEWER_PATH};
}

// The renderer takes and gives back buffers of half a MiB within a frame, so a single reading
// may land in the middle of one. The lowest of readings spread over half a second is the
// level the process returns to between frames; a leak raises that level too.
long restingResidentKiB(int pid) {
  long lowest = -1;
  for (int i = 0; i < 20; ++i) {
    const long now = long_runs::residentKiB(pid);
    if (now >= 0 && (lowest < 0 || now < lowest)) lowest = now;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return lowest;
}

void checkGrowth(long_runs::Run &run, const std::string &what, const std::vector<long> &readings,
                 long limit) {
  const long_runs::MemoryTrend trend = long_runs::trendOf(readings);
  if (!trend.known()) {
    run.check(false, what + " growth unknown: fewer than 3 readings");
    return;
  }
  run.check(trend.growthKiB() < limit,
            what + " growth " + std::to_string(trend.growthKiB()) + " KiB (limit " +
                std::to_string(limit) + "): lowest " + std::to_string(trend.firstLowKiB) +
                " KiB in the run's first third, " + std::to_string(trend.lastLowKiB) +
                " KiB in its last");
}

// valgrind's closing lines, which carry its figures.
void sayValgrindSummary(long_runs::Run &run, const std::string &log) {
  run.say("valgrind log " + log);
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);)
    for (const char *figure : {"ERROR SUMMARY", "definitely lost:", "suppressed:", "Invalid"})
      if (line.find(figure) != std::string::npos) {
        run.say("valgrind:" + line.substr(line.find(' ')));
        break;
      }
}

}  // namespace

int main(int argc, char **argv) {
  const Options options = parse(argc, argv);
  const bool underValgrind = !options.valgrindLog.empty();
  // Under valgrind everything is some fifty times slower: start-up takes seconds.
  const e2e::Millis bound = underValgrind ? e2e::Millis(240000) : e2e::kWaitBound;
  const int warmUp = std::min(10, options.seconds / 4);

  long_runs::Run run("soak");
  run.say(std::to_string(options.seconds) + " s of spinning, warm-up " + std::to_string(warmUp) +
          " s" + (underValgrind ? ", under valgrind memcheck" : ""));
  long_runs::WatchedViewer viewer(viewerCommand(options), options.preload);
  run.progress([&viewer] { return viewer.figures(); });
  const std::optional<e2e::ViewerWindows> windows = e2e::waitForViewer(VIEWER_PATH, bound);
  if (!run.check(windows.has_value(), "viewer window with its panel shown")) return run.end();
  if (!run.check(e2e::startSpin(*windows), "scene turning after a flick")) return run.end();

  const e2e::Clock::time_point spinStart = e2e::Clock::now();
  std::vector<long> residentKiB, heapKiB;
  std::optional<ProbeReport> atWarmUp;
  for (int second = 1; second <= options.seconds; ++second) {
    std::this_thread::sleep_until(spinStart + std::chrono::seconds(second));
    if (!viewer.process().running()) {
      run.check(false, "viewer running: ended at " + std::to_string(second) + " s");
      return run.end();
    }
    if (second == warmUp) atWarmUp = viewer.report();
    if (second <= warmUp || underValgrind) continue;
    residentKiB.push_back(restingResidentKiB(viewer.process().pid()));
    const std::optional<ProbeReport> now = viewer.report();
    heapKiB.push_back(now ? now->heapKiB : -1);
  }
  run.check(e2e::sceneKeepsChanging(*windows), "scene still turning at the end");
  const std::optional<int> status = run.checkEscape(*windows, viewer.process(), bound);

  // Written once more at exit, so it counts every frame and every error.
  const std::optional<ProbeReport> atEnd = viewer.report();
  const long measured = atEnd && atWarmUp ? static_cast<long>(atEnd->frames - atWarmUp->frames) : 0;
  run.check(measured > 0, "frames after the warm-up " + std::to_string(measured) + ", " +
                              std::to_string(measured / std::max(1, options.seconds - warmUp)) +
                              " a second");
  run.checkGlErrors(atEnd);
  if (underValgrind) {
    sayValgrindSummary(run, options.valgrindLog);
    if (status && WIFEXITED(*status) && WEXITSTATUS(*status) == kValgrindErrorStatus)
      run.say("exit status " + std::to_string(kValgrindErrorStatus) + " is valgrind's: it reported errors");
  } else {
    checkGrowth(run, "heap", heapKiB, kHeapGrowthLimitKiB);
    checkGrowth(run, "resident", residentKiB, kResidentGrowthLimitKiB);
  }
  return run.end();
}
