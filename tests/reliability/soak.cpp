// viewer_soak [SECONDS] [--valgrind LOG]
//
// Starts the viewer (on $DISPLAY), flicks the ball so that the scene spins, and lets it spin
// for SECONDS (default 300). Resident memory between frames, measured after a warm-up and
// again at the end, must grow by less than 1 MiB. The preloaded swap hook checks glGetError
// before every swap; a single error fails the soak. At the end the scene must still be
// turning, and Escape must end the viewer with status 0. Prints the figures, then "passed"
// or "FAILED".
//
// With --valgrind the viewer runs under memcheck instead (its log goes to LOG): memory and
// GL figures are then valgrind's business, and any error it reports that the suppression
// file does not name (an invalid access, a use of uninitialised memory, a definite leak
// outside Mesa and the X libraries) fails the run.
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e.h"
#include "viewer_session.h"

namespace {

using reliability::ProbeReport;
using viewer_test::ViewerWindows;

constexpr long kGrowthLimitKiB = 1024;
constexpr int kValgrindErrorStatus = 97;

struct Options {
  int seconds = 300;
  std::string valgrindLog;  // empty: no valgrind
};

Options parse(int argc, char **argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--valgrind") == 0 && i + 1 < argc)
      options.valgrindLog = argv[++i];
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

int fail(const char *why) {
  std::printf("soak: FAILED: %s\n", why);
  return 1;
}

void sleepSeconds(int seconds) { std::this_thread::sleep_for(std::chrono::seconds(seconds)); }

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
  std::vector<std::string> env;
  if (!underValgrind)
    env = {"LD_PRELOAD=" SWAP_HOOK_PATH, "SWAP_HOOK=gl-errors", "SWAP_HOOK_OUT=" + probeReport};
  std::printf("soak: %d s of spinning%s, warm-up %d s\n", options.seconds,
              underValgrind ? " under valgrind memcheck" : "", warmUp);

  e2e::Process process(viewerCommand(options), dir.path(), env);
  const std::optional<ViewerWindows> viewer = viewer_test::waitForViewer(VIEWER_PATH, bound);
  if (!viewer) return fail("the viewer showed no window with its panel");
  if (!reliability::startSpin(*viewer)) return fail("the flicked ball does not spin");

  sleepSeconds(warmUp);
  const long rssStart = restingResidentKiB(process.pid());
  const std::optional<ProbeReport> atStart = reliability::readProbeReport(probeReport);
  long rssHigh = rssStart;
  for (int second = warmUp; second < options.seconds; ++second) {
    sleepSeconds(1);
    if (!process.running()) return fail("the viewer ended during the soak");
    rssHigh = std::max(rssHigh, reliability::residentKiB(process.pid()));
    if ((second + 1) % 60 == 0)
      std::printf("soak: %d s, resident %ld KiB\n", second + 1, reliability::residentKiB(process.pid()));
  }
  const long rssEnd = restingResidentKiB(process.pid());
  const std::optional<ProbeReport> atEnd = reliability::readProbeReport(probeReport);
  const bool stillSpinning = viewer_test::sceneKeepsChanging(*viewer);

  const std::optional<int> status = viewer_test::endWithEscape(*viewer, process, bound);
  const bool exitedZero = status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;

  int failures = 0;
  auto check = [&](bool ok, const char *what) {
    if (!ok) {
      std::printf("soak: FAILED: %s\n", what);
      ++failures;
    }
  };
  check(stillSpinning, "the scene stopped turning");
  if (!status)
    check(false, "Escape did not end the viewer");
  else if (underValgrind && WIFEXITED(*status) && WEXITSTATUS(*status) == kValgrindErrorStatus)
    check(false, "valgrind reported errors (see its log)");
  else
    check(exitedZero, "the viewer did not end with status 0");

  if (underValgrind) {
    std::printf("soak: valgrind log %s\n", options.valgrindLog.c_str());
    printValgrindSummary(options.valgrindLog);
  } else {
    // Written once more at exit, so it counts every frame and every error.
    const std::optional<ProbeReport> final = reliability::readProbeReport(probeReport);
    check(final && atStart && atEnd, "the swap hook wrote no report");
    if (final && atStart && atEnd) {
      const ProbeReport::Drawable *main = final->of(viewer->main);
      const unsigned long measured = atEnd->frames - atStart->frames;
      std::printf("soak: frames %lu (main window %lu), %.1f per second after the warm-up\n",
                  final->frames, main ? main->frames : 0,
                  static_cast<double>(measured) / (options.seconds - warmUp));
      std::printf("soak: GL errors %lu (first 0x%04x)\n", final->errors, final->firstError);
      check(measured > 0, "no frames were presented after the warm-up");
      check(final->errors == 0, "glGetError reported errors");
    }
    const long growth = rssEnd - rssStart;
    std::printf("soak: resident memory between frames after warm-up %ld KiB, at end %ld KiB "
                "(highest single reading %ld KiB), growth %ld KiB (limit %ld)\n",
                rssStart, rssEnd, rssHigh, growth, kGrowthLimitKiB);
    check(rssStart > 0 && rssEnd > 0, "resident memory could not be read");
    check(growth < kGrowthLimitKiB, "resident memory grew by 1 MiB or more");
  }
  std::printf("soak: %s\n", failures ? "FAILED" : "passed");
  return failures ? 1 : 0;
}
