// viewer_soak [--valgrind LOG] [--preload LIBRARY] [SECONDS]
// The viewer (on $DISPLAY) spinning for SECONDS (default 300). After a warm-up, once a second,
// it reads the viewer's resident memory and held heap (the swap hook's count); either growing
// on through the run fails (memory_trend.h), as do a GL error, a scene no longer turning and
// Escape not ending the viewer with 0. --valgrind runs it under memcheck, logging to LOG: an
// error the suppressions do not name fails. --preload puts LIBRARY in before the swap hook.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "command_line.h"
#include "long_run.h"
#include "memory_trend.h"

namespace {

using e2e::str;

// The viewer's own heap does not move while it spins: every frame gives back what it takes;
// the limit leaves room for the few buffers the X library and the driver grow now and then.
constexpr long kHeapGrowthLimitKiB = 256;
// Resident memory steps by about 516 KiB, up and down, with pages the allocator and the driver
// keep or return by themselves: four such steps that all stay are more than a sound viewer has
// shown, and a leak only resident memory sees (the driver's mappings) crosses this in minutes.
constexpr long kResidentGrowthLimitKiB = 2048;

std::vector<std::string> viewerCommand(const std::string &valgrindLog) {
  if (valgrindLog.empty()) return e2e::programCommand(VIEWER_PATH);
  return {"valgrind",
          "--tool=memcheck",
          "--leak-check=full",
          "--show-leak-kinds=definite",
          "--errors-for-leak-kinds=definite",
          "--keep-debuginfo=yes",
          "--num-callers=40",
          "--suppressions=" VALGRIND_SUPPRESSIONS,
          "--error-exitcode=97",
          "--log-file=" + valgrindLog,
          VIEWER_PATH};
}

// The renderer takes and gives back buffers of half a MiB within a frame: the lowest of readings
// spread over half a second is the level it returns to between frames, which a leak raises.
long restingResidentKiB(const long_runs::LongRun &run) {
  long lowest = -1;
  for (int i = 0; i < 20; ++i) {
    const long now = run.residentKiB();
    if (now >= 0 && (lowest < 0 || now < lowest)) lowest = now;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return lowest;
}

void checkGrowth(long_runs::LongRun &run, const std::string &what,
                 const std::vector<long> &readings, long limit) {
  const long_runs::MemoryTrend trend = long_runs::trendOf(readings);
  if (!trend.known())
    run.check(false, what + " growth unknown: fewer than 3 readings");
  else
    run.check(trend.growthKiB() < limit,
              what + " growth " + str(trend.growthKiB()) + " KiB (limit " + str(limit) +
                  "): lowest " + str(trend.firstLowKiB) + " KiB in the run's first third, " +
                  str(trend.lastLowKiB) + " KiB in its last");
}

// valgrind's closing lines, which carry its figures.
void sayValgrindSummary(long_runs::LongRun &run, const std::string &log) {
  const char *const marks[] = {"ERROR SUMMARY", "definitely lost:", "suppressed:", "Invalid"};
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);)
    if (std::any_of(std::begin(marks), std::end(marks),
                    [&line](const char *mark) { return line.find(mark) != std::string::npos; }))
      run.say("valgrind:" + line.substr(line.find(' ')));
}

}  // namespace

int main(int argc, char **argv) {
  std::setvbuf(stdout, nullptr, _IOLBF,
               0);                   // each line in a log as it comes, should the run be killed
  std::string valgrindLog, preload;  // empty: none
  // The viewer starts in a folder of its own, where a relative path would not lead.
  auto store = [](std::string &into) {
    return
        [&into](const char *value) { return !(into = std::filesystem::absolute(value)).empty(); };
  };
  command_line::CommandLine commandLine(
      {{"valgrind", "LOG", store(valgrindLog)}, {"preload", "LIBRARY", store(preload)}},
      "[SECONDS]");
  const std::vector<std::string> operands = commandLine.parse(argc, argv, 0, 1);
  const long seconds =
      operands.empty() ? 300 : std::max(4L, commandLine.wholeNumberIn(operands[0]));
  const bool underValgrind = !valgrindLog.empty();
  // Under valgrind everything is some fifty times slower: start-up takes seconds.
  const e2e::Millis bound = underValgrind ? e2e::Millis(240000) : e2e::kWaitBound;
  const long warmUp = std::min(10L, seconds / 4);

  long_runs::LongRun run("soak", viewerCommand(valgrindLog), preload);
  run.say(str(seconds) + " s of spinning, warm-up " + str(warmUp) + " s" +
          (underValgrind ? ", under valgrind memcheck" : ""));
  run.progress();
  const std::optional<e2e::ViewerWindows> windows = run.windows(bound);
  if (!windows || !run.check(e2e::startSpin(*windows), "scene turning after a flick"))
    return run.end();

  const e2e::Clock::time_point spinStart = e2e::Clock::now();
  std::vector<long> residentKiB, heapKiB;
  unsigned long framesAtWarmUp = 0;
  for (long second = 1; second <= seconds; ++second) {
    std::this_thread::sleep_until(spinStart + std::chrono::seconds(second));
    if (!run.process().running()) {
      run.check(false, "viewer running: ended at " + str(second) + " s");
      return run.end();
    }
    if (second == warmUp) framesAtWarmUp = run.frames();
    if (second <= warmUp || underValgrind) continue;
    residentKiB.push_back(restingResidentKiB(run));
    heapKiB.push_back(run.report().value_or(long_runs::ProbeReport{}).heapKiB);
  }
  run.check(e2e::sceneKeepsChanging(*windows), "scene still turning at the end");
  run.endViewer(*windows, bound);  // under valgrind, status 97 is its errors

  const long measured = static_cast<long>(run.frames() - framesAtWarmUp);
  run.check(measured > 0, "frames after the warm-up " + str(measured) + ", " +
                              str(measured / std::max(1L, seconds - warmUp)) + " a second");
  if (underValgrind) {
    run.say("valgrind log " + valgrindLog);
    sayValgrindSummary(run, valgrindLog);
  } else {
    checkGrowth(run, "heap", heapKiB, kHeapGrowthLimitKiB);
    checkGrowth(run, "resident", residentKiB, kResidentGrowthLimitKiB);
  }
  return run.end();
}
