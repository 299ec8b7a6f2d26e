// What the soak and the storm share: the viewer they watch, started with the swap hook
// (harness/hooks/swap_hook/gl_error_probe.cpp) preloaded, what the hook reports, and the
// run's lines: progress every five seconds, and each check's figures with "pass" or "FAIL".
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e.h"
#include "temp_folder.h"
#include "viewer_session.h"
#include "viewer_windows.h"

namespace long_runs {

// What the swap hook last wrote in its gl-errors mode.
struct ProbeReport {
  struct Drawable {
    unsigned long id = 0, frames = 0, errors = 0;
    int viewport[4] = {0, 0, 0, 0};
    double projection0 = 0, projection5 = 0;
  };
  std::vector<Drawable> drawables;
  unsigned long frames = 0, errors = 0;
  unsigned firstError = 0;
  long heapKiB = -1;  // the heap the viewer holds; -1 where the hook cannot read it
  const Drawable *of(e2e::WindowId window) const;
};

// VmRSS of a process in KiB, or -1 if it has ended.
long residentKiB(int pid);

// The viewer started by `command` in a folder of its own holding the default textures, with
// the swap hook preloaded after what LD_PRELOAD already holds and `preload` (if any).
class WatchedViewer {
public:
  explicit WatchedViewer(const std::vector<std::string> &command, const std::string &preload = "");

  e2e::Process &process() { return *process_; }
  std::optional<ProbeReport> report() const;
  // "frames 2410, GL errors 0, resident 84512 KiB, heap 9812 KiB"; safe from any thread.
  std::string figures() const;

private:
  e2e::TempFolder folder_{"viewer-reliability"};
  std::string reportPath_;
  std::unique_ptr<e2e::Process> process_;
};

// A run's lines on standard output, each led by its name ("soak: ").
class Run {
public:
  explicit Run(std::string name);
  ~Run() { stopProgress(); }

  // From now on, a line every five seconds: the seconds since the run began and `figures`,
  // which runs on a thread of its own.
  void progress(std::function<std::string()> figures);
  void stopProgress();
  void say(const std::string &line);
  // "pass: WHAT" or "FAIL: WHAT"; returns `ok`.
  bool check(bool ok, const std::string &what);

  // What both runs check at their end: no GL error before any frame, and Escape ending the
  // viewer with status 0. The second returns the viewer's wait status.
  void checkGlErrors(const std::optional<ProbeReport> &report);
  std::optional<int> checkEscape(const e2e::ViewerWindows &viewer, e2e::Process &process,
                                 e2e::Millis bound = e2e::kWaitBound);

  // "passed" or "FAILED", and the status to exit with.
  int end(const std::string &after = "");

private:
  const std::string name_;
  const e2e::Clock::time_point start_ = e2e::Clock::now();
  int failures_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread progress_;
};

}  // namespace long_runs
