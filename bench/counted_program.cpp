#include "counted_program.h"

#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

std::string CountedProgram::newLogPath() {
  char path[] = "/tmp/swap_hook_frames_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) throw std::runtime_error("cannot make a temporary file");
  close(fd);
  return path;
}

CountedProgram::CountedProgram(const std::vector<std::string> &argv, const std::string &workingDir,
                               const std::vector<std::string> &extraEnv)
    : log_(newLogPath()) {
  std::vector<std::string> env = extraEnv;
  env.push_back(std::string("LD_PRELOAD=") + BenchPaths::swapHook());
  env.push_back("SWAP_HOOK=frames");
  env.push_back("SWAP_HOOK_OUT=" + log_.path());
  process_ = std::make_unique<e2e::Process>(argv, workingDir, env);
}

CountedProgram::~CountedProgram() {
  process_.reset();
  unlink(log_.path().c_str());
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
  const uint64_t after = monotonicNowNs();
  std::optional<Tick> tick;
  e2e::waitUntil([&] {
    tick = log_.lastTick();
    return tick && tick->timeNs > after;
  });
  return tick;
}

Rates CountedProgram::measure(e2e::Millis duration) {
  std::optional<Tick> a = freshTick();
  std::this_thread::sleep_for(duration);
  std::optional<Tick> b = freshTick();
  if (!a || !b) return {};
  return ratesBetween(*a, *b);
}
