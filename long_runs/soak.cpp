// viewer_soak [SECONDS] [--valgrind LOG] [--preload LIBRARY]
//
// Starts the viewer (on $DISPLAY), flicks the ball so that the scene spins, and lets it spin
// for SECONDS (default 300). After a warm-up, once a second, it reads the viewer's resident
// memory and the heap it holds (the allocator's own count, read inside the viewer by the
// preloaded swap hook). Either one growing on through the run fails the soak: the lowest
// reading of the run's last third against the lowest of its first third (see
// memory_trend.h for why that figure). The swap hook also checks glGetError before every
// swap; a single error fails the soak. At the end the scene must still be turning, and
// Escape must end the viewer with status 0. A progress line comes every few seconds; the
// run ends with what it found in plain words, then "passed" or "FAILED".
//
// With --valgrind the viewer runs under memcheck instead (its log goes to LOG): memory is
// then valgrind's business, and any error it reports that the suppression file does not
// name (an invalid access, a use of uninitialised memory, a definite leak outside Mesa and
// the X libraries) fails the run. Frames and GL errors are still counted.
//
// --preload puts LIBRARY into the viewer before the swap hook; the test that shows a leak
// fails the soak preloads one that leaks on every frame.
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e.h"
#include "memory_trend.h"
#include "progress.h"
#include "report_text.h"
#include "viewer_session.h"

namespace {

using reliability::grouped;
using reliability::MemoryTrend;
using reliability::ProbeReport;
using reliability::Progress;
using viewer_test::ViewerWindows;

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
  std::string preload;      // empty: only the swap hook
};

Options parse(int argc, char **argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--valgrind") == 0 && i + 1 < argc)
      options.valgrindLog = argv[++i];
    else if (std::strcmp(argv[i], "--preload") == 0 && i + 1 < argc)
      // The viewer starts in a folder of its own, where a relative path would not lead.
      options.preload = std::filesystem::absolute(argv[++i]).string();
    else
      options.seconds = std::max(4, std::atoi(argv[i]));
  }
  return options;
}

std::vector<std::string> viewerCommand(const Options &options) {
  if (options.valgrindLog.empty()) return {VIEWER_PATH};
  return {"valgrind", "--tool=memcheck", "--leak-check=full", "--show-leak-kinds=definite",
          "--errors-for-leak-kinds=definite", "--keep-debuginfo=yes", "--num-callers=40",
          "--suppressions=" VALGRIND_SUPPRESSIONS,
          "--error-exitcode=" + std::to_string(kValgrindErrorStatus),
          "--log-file=" + options.valgrindLog, VIEWER_PATH};
}

// valgrind adds its own libraries to LD_PRELOAD, so the hook counts frames under it too.
// What the soak's own environment preloads stays first (the sanitizer run keeps Mesa's
// driver mapped until its leak check that way).
std::vector<std::string> viewerEnvironment(const Options &options, const std::string &report) {
  std::string preload;
  const char *inherited = std::getenv("LD_PRELOAD");
  if (inherited && *inherited) preload = std::string(inherited) + ":";
  if (!options.preload.empty()) preload += options.preload + ":";
  return {"LD_PRELOAD=" + preload + SWAP_HOOK_PATH, "SWAP_HOOK=gl-errors",
          "SWAP_HOOK_OUT=" + report};
}

std::string glErrors(const ProbeReport &report) {
  return reliability::glErrorWords(report.errors, report.firstError);
}

// Where the soak has got to, for its progress line; written by the soak, read by the line.
class SoakStage {
public:
  SoakStage(const Options &options, int pid, std::string report)
      : seconds_(options.seconds), underValgrind_(!options.valgrindLog.empty()), pid_(pid),
        report_(std::move(report)), started_(e2e::Clock::now()) {}

  void spinningFrom(e2e::Clock::time_point start) {
    spinStart_ = start;
    stage_.store(kSpinning, std::memory_order_release);
  }
  void ending() { stage_.store(kEnding, std::memory_order_release); }

  std::string describe() const {
    const int stage = stage_.load(std::memory_order_acquire);
    if (stage == kStarting)
      return "soak: " + std::to_string(secondsSince(started_)) + " s: starting the viewer" +
             (underValgrind_ ? " under valgrind memcheck" : "") + ", waiting for its window";
    if (stage == kEnding)
      return std::string("soak: ending the viewer with Escape") +
             (underValgrind_ ? "; memcheck looks for leaks as it exits" : "");
    std::string line = "soak: " + std::to_string(std::min(secondsSince(spinStart_), seconds_)) +
                       " s of " + std::to_string(seconds_) + " spinning";
    const std::optional<ProbeReport> report = reliability::readProbeReport(report_);
    if (report)
      line += ": " + reliability::counted(static_cast<long>(report->frames), "frame", "frames") +
              ", " + glErrors(*report);
    if (!underValgrind_) {
      line += ", resident " + grouped(reliability::residentKiB(pid_)) + " KiB";
      if (report && report->heapKiB >= 0) line += ", heap " + grouped(report->heapKiB) + " KiB";
    }
    return line;
  }

private:
  static int secondsSince(e2e::Clock::time_point t) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::seconds>(e2e::Clock::now() - t).count());
  }
  enum { kStarting, kSpinning, kEnding };
  const int seconds_;
  const bool underValgrind_;
  const int pid_;
  const std::string report_;
  const e2e::Clock::time_point started_;
  e2e::Clock::time_point spinStart_;  // published by the store to stage_
  std::atomic<int> stage_{kStarting};
};

// The renderer takes and gives back buffers of half a MiB within a frame, so a single reading
// may land in the middle of one. The lowest of readings spread over half a second is the
// level the process returns to between frames; a leak raises that level too.
long restingResidentKiB(int pid) {
  long lowest = -1;
  for (int i = 0; i < 20; ++i) {
    const long now = reliability::residentKiB(pid);
    if (now >= 0 && (lowest < 0 || now < lowest)) lowest = now;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return lowest;
}

// The readings after the warm-up, one a second.
struct Readings {
  std::vector<long> residentKiB, heapKiB;
  long highestResidentKiB = -1;
};

void takeReadings(Readings &readings, int pid, const std::string &report) {
  const long resident = restingResidentKiB(pid);
  readings.residentKiB.push_back(resident);
  readings.highestResidentKiB = std::max(readings.highestResidentKiB, resident);
  const std::optional<ProbeReport> now = reliability::readProbeReport(report);
  readings.heapKiB.push_back(now ? now->heapKiB : -1);
}

// valgrind's closing lines, which carry its figures.
void printValgrindSummary(const std::string &log) {
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);)
    if (line.find("ERROR SUMMARY") != std::string::npos ||
        line.find("definitely lost:") != std::string::npos ||
        line.find("suppressed:") != std::string::npos ||
        line.find("Invalid") != std::string::npos)
      std::printf("soak: valgrind:%s\n", line.substr(line.find(' ')).c_str());
}

// "the heap it holds went from 9,812 KiB to 9,816 KiB (+4 KiB; it fails at +256)"
std::string trendWords(const char *what, const MemoryTrend &trend, long limit) {
  if (!trend.known()) return std::string(what) + " could not be read";
  const long growth = trend.growthKiB();
  return std::string(what) + " went from " + grouped(trend.firstLowKiB) + " KiB to " +
         grouped(trend.lastLowKiB) + " KiB (" + (growth >= 0 ? "+" : "") + grouped(growth) +
         " KiB; it fails at +" + grouped(limit) + ")";
}

int failures = 0;
void check(bool ok, const std::string &what) {
  if (ok) return;
  std::printf("soak: FAILED: %s\n", what.c_str());
  ++failures;
}

void judgeMemory(const Readings &readings, int warmUp) {
  const MemoryTrend heap = reliability::trendOf(readings.heapKiB);
  const MemoryTrend resident = reliability::trendOf(readings.residentKiB);
  std::printf("soak: after the %d s warm-up %s, and %s, the lowest reading of the run's first "
              "third against the lowest of its last third.\n",
              warmUp, trendWords("the heap the viewer holds", heap, kHeapGrowthLimitKiB).c_str(),
              trendWords("its resident memory", resident, kResidentGrowthLimitKiB).c_str());
  check(heap.known(), "the heap the viewer holds could not be read");
  check(resident.known(), "resident memory could not be read");
  const bool heapGrows = heap.known() && heap.growthKiB() >= kHeapGrowthLimitKiB;
  const bool residentGrows = resident.known() && resident.growthKiB() >= kResidentGrowthLimitKiB;
  check(!heapGrows, "the heap the viewer holds grew by " + grouped(kHeapGrowthLimitKiB) +
                        " KiB or more over the run: it leaks");
  check(!residentGrows, "resident memory grew by " + grouped(kResidentGrowthLimitKiB) +
                            " KiB or more over the run, more than the allocator's steps");
  if (heap.known() && resident.known() && !heapGrows && !residentGrows)
    std::printf("soak: neither grows on, so the viewer shows no leak (resident memory also moves "
                "by itself in steps of about 516 KiB; its highest single reading was %s KiB).\n",
                grouped(readings.highestResidentKiB).c_str());
}

void judgeFrames(const std::optional<ProbeReport> &atWarmUp,
                 const std::optional<ProbeReport> &atEnd, int seconds, int measuredSeconds,
                 bool stillSpinning) {
  // Written once more at exit, so it counts every frame and every error.
  check(atWarmUp && atEnd, "the swap hook wrote no report");
  if (!atWarmUp || !atEnd) return;
  const unsigned long measured = atEnd->frames - atWarmUp->frames;
  std::printf(
      "soak: in %d s of spinning the viewer presented %s (%s a second after the "
      "warm-up) with %s, and the scene %s at the end.\n",
      seconds, reliability::counted(static_cast<long>(atEnd->frames), "frame", "frames").c_str(),
      grouped(static_cast<long>(measured / std::max(1, measuredSeconds))).c_str(),
      glErrors(*atEnd).c_str(), stillSpinning ? "was still turning" : "had stopped");
  check(measured > 0, "no frames were presented after the warm-up");
  check(atEnd->errors == 0, "glGetError reported errors");
}

}  // namespace

int main(int argc, char **argv) {
  const Options options = parse(argc, argv);
  const bool underValgrind = !options.valgrindLog.empty();
  // Under valgrind everything is some fifty times slower: start-up takes seconds.
  const e2e::Millis bound = underValgrind ? e2e::Millis(240000) : e2e::kWaitBound;
  const int warmUp = std::min(10, options.seconds / 4);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);

  reliability::RunFolder dir;
  const std::string probeReport = dir.file("gl-probe.txt");
  std::printf("soak: %d s of spinning%s, warm-up %d s\n", options.seconds,
              underValgrind ? " under valgrind memcheck" : "", warmUp);

  e2e::Process process(viewerCommand(options), dir.path(), viewerEnvironment(options, probeReport));
  SoakStage stage(options, process.pid(), probeReport);
  Progress progress([&stage] { return stage.describe(); });
  auto fail = [&progress](const char *why) {
    progress.say(std::string("soak: FAILED: ") + why);
    return 1;
  };

  const std::optional<ViewerWindows> viewer = viewer_test::waitForViewer(VIEWER_PATH, bound);
  if (!viewer) return fail("the viewer showed no window with its panel");
  if (!reliability::startSpin(*viewer)) return fail("the flicked ball does not spin");

  const e2e::Clock::time_point spinStart = e2e::Clock::now();
  stage.spinningFrom(spinStart);
  Readings readings;
  std::optional<ProbeReport> atWarmUp;
  for (int second = 1; second <= options.seconds; ++second) {
    std::this_thread::sleep_until(spinStart + std::chrono::seconds(second));
    if (!process.running()) return fail("the viewer ended during the soak");
    if (second == warmUp) atWarmUp = reliability::readProbeReport(probeReport);
    if (second > warmUp && !underValgrind) takeReadings(readings, process.pid(), probeReport);
  }
  const bool stillSpinning = viewer_test::sceneKeepsChanging(*viewer);

  stage.ending();
  const std::optional<int> status = viewer_test::endWithEscape(*viewer, process, bound);
  progress.stop();

  judgeFrames(atWarmUp, reliability::readProbeReport(probeReport), options.seconds,
              options.seconds - warmUp, stillSpinning);
  check(stillSpinning, "the scene stopped turning");
  if (underValgrind) {
    std::printf("soak: valgrind log %s\n", options.valgrindLog.c_str());
    printValgrindSummary(options.valgrindLog);
  } else {
    judgeMemory(readings, warmUp);
  }

  const bool valgrindErrors =
      underValgrind && status && WIFEXITED(*status) && WEXITSTATUS(*status) == kValgrindErrorStatus;
  const bool exitedZero = status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
  if (!status)
    check(false, "Escape did not end the viewer");
  else if (valgrindErrors)
    check(false, "valgrind reported errors (see its log)");
  else
    check(exitedZero, "the viewer did not end with status 0");
  if (exitedZero)
    std::printf("soak: Escape ended the viewer with status 0%s.\n",
                underValgrind ? ", and memcheck found no invalid access, no use of uninitialised "
                                "memory and no definite leak outside Mesa"
                              : "");
  std::printf("soak: %s\n", failures ? "FAILED" : "passed");
  return failures ? 1 : 0;
}
