/*
 * Starts a program with the swap hook preloaded and follows it through two files, read afresh at
 * each call: the hook's report and the process's status under /proc. The constructor launches the
 * process; progress() may then add a thread that prints those figures every five seconds while the
 * caller's thread runs its checks. Checks print through say() and count failures, which end()
 * turns into the exit status. One mutex guards the stop flag and keeps the two threads' lines
 * apart.
 */
#include "long_run.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace long_runs {

// Skips the six characters of "VmRSS:"; strtol then passes over the blanks and stops at the unit.
// A status file that is gone or lacks that line gives -1.
long LongRun::residentKiB() const {
  std::ifstream status("/proc/" + std::to_string(process_->pid()) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// What the run's own environment preloads stays first (the sanitizer run keeps Mesa's driver
// mapped until its leak check that way); valgrind adds its own libraries to LD_PRELOAD, so
// the hook counts frames under it too.
LongRun::LongRun(std::string name, const std::vector<std::string> &command,
                 const std::string &preload, const std::vector<std::string> &environment)
    : name_(std::move(name)) {
  const char *inherited = std::getenv("LD_PRELOAD");
  // Unset and empty both add nothing; otherwise each part ends in a colon, so "a.so" with a
  // `preload` of "b.so" becomes "a.so:b.so:" before the hook's path.
  std::string libraries = inherited && *inherited ? std::string(inherited) + ":" : "";
  if (!preload.empty()) libraries += preload + ":";
  e2e::copyDefaultTextures(folder_);
  std::vector<std::string> variables{"LD_PRELOAD=" + libraries + SWAP_HOOK_PATH,
                                     "SWAP_HOOK=gl-errors", "SWAP_HOOK_OUT=" + reportPath_};
  variables.insert(variables.end(), environment.begin(), environment.end());
  process_ = std::make_unique<e2e::Process>(command, folder_.path(), variables);
}

std::optional<ProbeReport> LongRun::report() const {
  std::ifstream in(reportPath_);
  ProbeReport r;
  bool complete = false;
  for (std::string line; std::getline(in, line);) {
    ProbeReport::Drawable d;
    // All nine values must be read, or the drawable is left out.
    if (std::sscanf(line.c_str(),
                    "drawable 0x%lx frames %lu errors %lu viewport %d %d %d %d projection %lf %lf",
                    &d.id, &d.frames, &d.errors, &d.viewport[0], &d.viewport[1], &d.viewport[2],
                    &d.viewport[3], &d.projection0, &d.projection5) == 9)
      r.drawables.push_back(d);
    // Only a full totals line makes the report count, so a missing or half-written file gives
    // nullopt; the |= keeps later lines from undoing it.
    complete |= std::sscanf(line.c_str(), "total frames %lu errors %lu first_error 0x%x", &r.frames,
                            &r.errors, &r.firstError) == 3;
    std::sscanf(line.c_str(), "heap %ld", &r.heapKiB);
  }
  if (!complete) return std::nullopt;
  return r;
}

void LongRun::progress(std::function<std::string()> figures) {
  progress_ = std::thread([this, figures] {
    std::unique_lock<std::mutex> lock(mutex_);
    // True, and so the end of the loop, once stopping_ is set; false after five seconds without
    // it, when a line is due.
    while (!wake_.wait_for(lock, std::chrono::seconds(5), [this] { return stopping_; })) {
      lock.unlock();  // reading the figures may take a moment; say() must not wait for it
      const std::optional<ProbeReport> r = report();
      char line[160];
      std::snprintf(
          line, sizeof line, "%ld s: %s%sframes %lu, GL errors %lu, resident %ld KiB, heap %ld KiB",
          static_cast<long>(
              std::chrono::duration_cast<std::chrono::seconds>(e2e::Clock::now() - start_).count()),
          figures ? figures().c_str() : "", figures ? ", " : "", r ? r->frames : 0,
          r ? r->errors : 0, residentKiB(), r ? r->heapKiB : -1);
      lock.lock();
      // stopping_ may have been set while the lock was released; the line is then dropped.
      if (!stopping_) std::printf("%s: %s\n", name_.c_str(), line);
    }
  });
}

// The flag changes under the mutex so that the thread cannot miss the wake-up between testing and
// waiting. The lock is released before the join, since the thread needs it to finish. A second
// call, from the destructor after end(), finds nothing to join.
void LongRun::stopProgress() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (progress_.joinable()) progress_.join();
}

void LongRun::say(const std::string &line) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::printf("%s: %s\n", name_.c_str(), line.c_str());
}

bool LongRun::check(bool ok, const std::string &what) {
  say((ok ? "pass: " : "FAIL: ") + what);
  failures_ += ok ? 0 : 1;
  return ok;
}

std::optional<e2e::ViewerWindows> LongRun::windows(e2e::Millis bound) {
  const std::optional<e2e::ViewerWindows> found = e2e::waitForViewer(VIEWER_PATH, bound);
  return check(found.has_value(), "viewer window with its panel shown") ? found : std::nullopt;
}

std::optional<int> LongRun::endViewer(const e2e::ViewerWindows &windows, e2e::Millis bound) {
  const std::optional<int> status = e2e::endWithEscape(windows, *process_, bound);
  const bool exited = status && WIFEXITED(*status);
  // The exit code has meaning only after a normal exit, so an ending by signal and a viewer still
  // running get words instead.
  check(exited && WEXITSTATUS(*status) == 0,
        "exit status after Escape " + (exited   ? std::to_string(WEXITSTATUS(*status))
                                       : status ? "none: ended by a signal"
                                                : "none: still running"));
  // Written once more at exit, so it counts every frame and every error.
  const std::optional<ProbeReport> r = report();
  // Stands when no complete report can be read, which also fails the check below.
  char text[96] = "GL errors unknown: the swap hook wrote no report";
  if (r)
    std::snprintf(text, sizeof text, "GL errors %lu in %lu frames, the first 0x%04x", r->errors,
                  r->frames, r->firstError);
  check(r && r->errors == 0, text);
  return status;
}

// Joins the progress thread first, so that no progress line follows the verdict.
int LongRun::end(const std::string &after) {
  stopProgress();
  say((failures_ ? "FAILED" : "passed") + after);
  return failures_ ? 1 : 0;
}

}  // namespace long_runs
