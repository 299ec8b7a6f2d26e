#pragma once

// A program started with the swap hook preloaded to count its frames, its reports going to a
// file of its own.
#include <memory>
#include <string>
#include <vector>

#include "e2e.h"
#include "swap_log.h"
#include "temp_folder.h"

class CountedProgram {
public:
  CountedProgram(const std::vector<std::string> &argv, const std::string &workingDir,
                 const std::vector<std::string> &extraEnv = {});
  CountedProgram(const CountedProgram &) = delete;
  CountedProgram &operator=(const CountedProgram &) = delete;

  e2e::Process &process() { return *process_; }
  const SwapLog &log() const { return log_; }

  // Waits until the main window has presented `frames` frames.
  bool waitForMainFrames(uint64_t frames, e2e::Millis bound = e2e::kWaitBound);
  // A report written after this call.
  std::optional<Tick> freshTick();
  // Rates over the next `duration`.
  Rates measure(e2e::Millis duration);

private:
  // In this order, so that the program has ended before its log and the log's folder go.
  e2e::TempFolder folder_;
  SwapLog log_;
  std::unique_ptr<e2e::Process> process_;
};

// Where the programs and the preloaded swap hook were built (set by bench/CMakeLists.txt).
struct BenchPaths {
  static const char *swapHook() { return SWAP_HOOK_PATH; }
  static const char *viewer() { return VIEWER_PATH; }
  static const char *viewerRunDir() { return VIEWER_RUN_DIR; }
  static const char *bareFrame() { return BARE_FRAME_PATH; }
  static const char *bareGlut() { return BARE_GLUT_PATH; }
};
