// What the soak and the storm share: the viewer they watch with the swap hook's gl-errors mode
// (gl_error_probe.cpp), its reports, progress lines and each check's figures with pass or FAIL.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "viewer_session.h"

namespace long_runs {

// What the swap hook last wrote.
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
};

// A run, its lines led by its name ("soak: "), over the viewer `command` starts in a folder of
// its own with the default textures, the swap hook preloaded after LD_PRELOAD's and `preload`,
// `environment` ("NAME=VALUE") added to its own.
class LongRun {
public:
  LongRun(std::string name, const std::vector<std::string> &command,
          const std::string &preload = "", const std::vector<std::string> &environment = {});
  ~LongRun() { stopProgress(); }

  e2e::Process &process() { return *process_; }
  std::optional<ProbeReport> report() const;
  unsigned long frames() const { return report().value_or(ProbeReport{}).frames; }
  long residentKiB() const;  // the viewer's VmRSS, or -1 once it has ended

  // A line every five seconds from now on: the seconds so far, `figures` (run on a thread of
  // its own), and the viewer's frames, GL errors, resident memory and heap.
  void progress(std::function<std::string()> figures = {});
  void say(const std::string &line);
  // "pass: WHAT" or "FAIL: WHAT"; returns `ok`.
  bool check(bool ok, const std::string &what);

  std::optional<e2e::ViewerWindows> windows(e2e::Millis bound = e2e::kWaitBound);  // checked
  // Escape must end the viewer with status 0, its frames without a GL error; the wait status.
  std::optional<int> endViewer(const e2e::ViewerWindows &windows,
                               e2e::Millis bound = e2e::kWaitBound);
  int end(const std::string &after = "");  // "passed" or "FAILED", and the exit status

private:
  void stopProgress();

  const std::string name_;
  const e2e::Clock::time_point start_ = e2e::Clock::now();
  e2e::TempFolder folder_{"viewer-reliability"};
  const std::string reportPath_ = folder_.file("gl-probe.txt");
  std::unique_ptr<e2e::Process> process_;
  int failures_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread progress_;
};

}  // namespace long_runs
