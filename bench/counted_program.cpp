/*
 * Runs a program with the swap hook preloaded and polls the log the hook writes, so frames are
 * counted from outside the program.
 */
#include "counted_program.h"

#include <thread>

CountedProgram::CountedProgram(const std::vector<std::string> &argv, const std::string &workingDir,
                               const std::vector<std::string> &extraEnv)
    : folder_("swap_hook_frames"), log_(folder_.file("frames")) {
  std::vector<std::string> env = extraEnv;
  env.push_back(std::string("LD_PRELOAD=") + BenchPaths::swapHook());
  env.push_back("SWAP_HOOK=frames");
  env.push_back("SWAP_HOOK_OUT=" + log_.path());
  process_ = std::make_unique<e2e::Process>(argv, workingDir, env);
}

bool CountedProgram::waitForMainFrames(uint64_t frames, e2e::Millis bound) {
  return e2e::waitUntil(
      [&] {
        std::optional<Tick> tick = log_.lastTick();
        return tick && tick->frames(true) >= frames;
      },
      bound);
}

std::optional<Tick> CountedProgram::freshTick() {
  // Taken before polling, so a report already in the log cannot satisfy the wait.
  const uint64_t after = monotonicNowNs();
  std::optional<Tick> tick;
  e2e::waitUntil([&] {
    tick = log_.lastTick();
    return tick && tick->timeNs > after;
  });
  return tick;
}

// The second fresh report is awaited only after the sleep, so two fresh ones lie at least
// `duration` apart; without a report, default Rates.
Rates CountedProgram::measure(e2e::Millis duration) {
  std::optional<Tick> a = freshTick();
  std::this_thread::sleep_for(duration);
  std::optional<Tick> b = freshTick();
  if (!a || !b) return {};
  return ratesBetween(*a, *b);
}
