// viewer_soak [--valgrind LOG] [--preload LIBRARY] [SECONDS]
// The viewer (on $DISPLAY) spinning for SECONDS (default 300). After a warm-up, once a second,
// it reads the viewer's resident memory and the heap it holds (the allocator's count, read by
// the swap hook inside the viewer); either one growing on through the run fails the soak
// (memory_trend.h), as do a GL error, a scene no longer turning and Escape not ending the
// viewer with status 0. --valgrind runs it under memcheck instead, its log to LOG: an error
// the suppressions do not name fails. --preload puts LIBRARY in before the swap hook.
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "command_line.h"
#include "long_run.h"
#include "memory_trend.h"

namespace {

using e2e::str;

// The viewer's own heap does not move while it spins: every frame gives back what it takes.
// The limit leaves room for the few buffers the X library and the driver grow now and then.
constexpr long kHeapGrowthLimitKiB = 256;
// Resident memory steps by about 516 KiB, up and down, with pages the allocator and the
// driver keep or return by themselves. Four such steps that all stay are more than a sound
// viewer has shown; a leak that only resident memory sees (the driver's own mappings) still
// crosses this within minutes.
constexpr long kResidentGrowthLimitKiB = 2048;
constexpr int kValgrindErrorStatus = 97;

std::vector<std::string> viewerCommand(const std::string &valgrindLog) {
  if (valgrindLog.empty()) return {VIEWER_PATH};
  return {"valgrind", "--tool=memcheck", "--leak-check=full", "--show-leak-kinds=definite",
          "--errors-for-leak-kinds=definite", "--keep-debuginfo=yes", "--num-callers=40",
          "--suppressions=" VALGRIND_SUPPRESSIONS, "--error-exitcode=" + str(kValgrindErrorStatus),
          "--log-file=" + valgrindLog, VIEWER_PATH};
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

void checkGrowth(long_runs::LongRun &run, const std::string &what, const std::vector<long> &readings,
                 long limit) {
  const long_runs::MemoryTrend trend = long_runs::trendOf(readings);
  if (!trend.known()) {
    run.check(false, what + " growth unknown: fewer than 3 readings");
    return;
  }
  run.check(trend.growthKiB() < limit,
            what + " growth " + str(trend.growthKiB()) + " KiB (limit " + str(limit) + "): lowest " +
                str(trend.firstLowKiB) + " KiB in the run's first third, " + str(trend.lastLowKiB) +
                " KiB in its last");
}

// valgrind's closing lines, which carry its figures.
void sayValgrindSummary(long_runs::LongRun &run, const std::string &log) {
  run.say("valgrind log " + log);
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);)
    if (std::regex_search(line, std::regex("ERROR SUMMARY|definitely lost:|suppressed:|Invalid")))
      run.say("valgrind:" + line.substr(line.find(' ')));
}

}  // namespace

int main(int argc, char **argv) {
  std::string valgrindLog, preload;  // empty: none
  // The viewer starts in a folder of its own, where a relative path would not lead.
  auto store = [](std::string &into) {
    return [&into](const char *value) { return !(into = std::filesystem::absolute(value)).empty(); };
  };
  command_line::CommandLine commandLine(
      {{"valgrind", "LOG", store(valgrindLog)}, {"preload", "LIBRARY", store(preload)}}, "[SECONDS]");
  const std::vector<std::string> operands = commandLine.parse(argc, argv, 0, 1);
  const long seconds = operands.empty() ? 300 : std::max(4L, commandLine.wholeNumberIn(operands[0]));
  const bool underValgrind = !valgrindLog.empty();
  // Under valgrind everything is some fifty times slower: start-up takes seconds.
  const e2e::Millis bound = underValgrind ? e2e::Millis(240000) : e2e::kWaitBound;
  const long warmUp = std::min(10L, seconds / 4);

  long_runs::LongRun run("soak", viewerCommand(valgrindLog), preload);
  run.say(str(seconds) + " s of spinning, warm-up " + str(warmUp) + " s" +
          (underValgrind ? ", under valgrind memcheck" : ""));
  run.progress();
  const std::optional<e2e::ViewerWindows> windows = run.windows(bound);
  if (!windows || !run.check(e2e::startSpin(*windows), "scene turning after a flick")) return run.end();

  const e2e::Clock::time_point spinStart = e2e::Clock::now();
  std::vector<long> residentKiB, heapKiB;
  unsigned long framesAtWarmUp = 0;
  for (long second = 1; second <= seconds; ++second) {
    std::this_thread::sleep_until(spinStart + std::chrono::seconds(second));
    if (!run.process().running()) {
      run.check(false, "viewer running: ended at " + str(second) + " s");
      return run.end();
    }
    const std::optional<long_runs::ProbeReport> now = run.report();
    if (second == warmUp) framesAtWarmUp = now ? now->frames : 0;
    if (second <= warmUp || underValgrind) continue;
    residentKiB.push_back(restingResidentKiB(run.process().pid()));
    heapKiB.push_back(now ? now->heapKiB : -1);
  }
  run.check(e2e::sceneKeepsChanging(*windows), "scene still turning at the end");
  const std::optional<int> status = run.endViewer(*windows, bound);

  const std::optional<long_runs::ProbeReport> atEnd = run.report();
  const long measured = atEnd ? static_cast<long>(atEnd->frames - framesAtWarmUp) : 0;
  run.check(measured > 0, "frames after the warm-up " + str(measured) + ", " +
                              str(measured / std::max(1L, seconds - warmUp)) + " a second");
  if (underValgrind) {
    sayValgrindSummary(run, valgrindLog);
    if (status && WIFEXITED(*status) && WEXITSTATUS(*status) == kValgrindErrorStatus)
      run.say("exit status " + str(kValgrindErrorStatus) + " is valgrind's: it reported errors");
  } else {
    checkGrowth(run, "heap", heapKiB, kHeapGrowthLimitKiB);
    checkGrowth(run, "resident", residentKiB, kResidentGrowthLimitKiB);
  }
  return run.end();
}
