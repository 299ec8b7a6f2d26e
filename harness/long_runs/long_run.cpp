#include "long_run.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace long_runs {

const ProbeReport::Drawable *ProbeReport::of(e2e::WindowId window) const {
  for (const Drawable &d : drawables)
    if (d.id == window) return &d;
  return nullptr;
}

long residentKiB(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

namespace {

std::optional<ProbeReport> readProbeReport(const std::string &path) {
  std::ifstream in(path);
  ProbeReport report;
  bool complete = false;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string kind, word;
    words >> kind;
    if (kind == "drawable") {
      ProbeReport::Drawable d;
      words >> std::hex >> d.id >> std::dec >> word >> d.frames >> word >> d.errors >> word >>
          d.viewport[0] >> d.viewport[1] >> d.viewport[2] >> d.viewport[3] >> word >>
          d.projection0 >> d.projection5;
      report.drawables.push_back(d);
    } else if (kind == "total") {
      words >> word >> report.frames >> word >> report.errors >> word >> std::hex >>
          report.firstError;
      complete = !words.fail();
    } else if (kind == "heap") {
      words >> report.heapKiB;
    }
  }
  if (!complete) return std::nullopt;
  return report;
}

std::string preloaded(const std::string &preload) {
  std::string libraries;
  const char *inherited = std::getenv("LD_PRELOAD");
  if (inherited && *inherited) libraries = std::string(inherited) + ":";
  if (!preload.empty()) libraries += preload + ":";
  return libraries + SWAP_HOOK_PATH;
}

}  // namespace

// What the run's own environment preloads stays first (the sanitizer run keeps Mesa's driver
// mapped until its leak check that way); valgrind adds its own libraries to LD_PRELOAD, so
// the hook counts frames under it too.
WatchedViewer::WatchedViewer(const std::vector<std::string> &command, const std::string &preload)
    : reportPath_(folder_.file("gl-probe.txt")) {
  e2e::copyDefaultTextures(folder_);
  process_ = std::make_unique<e2e::Process>(
      command, folder_.path(),
      std::vector<std::string>{"LD_PRELOAD=" + preloaded(preload), "SWAP_HOOK=gl-errors",
                               "SWAP_HOOK_OUT=" + reportPath_});
}

std::optional<ProbeReport> WatchedViewer::report() const { return readProbeReport(reportPath_); }

std::string WatchedViewer::figures() const {
  const std::optional<ProbeReport> r = report();
  const std::string resident = "resident " + std::to_string(residentKiB(process_->pid())) + " KiB";
  if (!r) return "no frame yet, " + resident;
  return "frames " + std::to_string(r->frames) + ", GL errors " + std::to_string(r->errors) +
         ", " + resident + ", heap " + std::to_string(r->heapKiB) + " KiB";
}

Run::Run(std::string name) : name_(std::move(name)) { std::setvbuf(stdout, nullptr, _IOLBF, 0); }

void Run::progress(std::function<std::string()> figures) {
  progress_ = std::thread([this, figures] {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!wake_.wait_for(lock, std::chrono::seconds(5), [this] { return stopping_; })) {
      lock.unlock();  // reading the figures may take a moment; say() must not wait for it
      const std::string line = figures();
      lock.lock();
      const auto seconds =
          std::chrono::duration_cast<std::chrono::seconds>(e2e::Clock::now() - start_).count();
      if (!stopping_) std::printf("%s: %ld s: %s\n", name_.c_str(), static_cast<long>(seconds), line.c_str());
    }
  });
}

void Run::stopProgress() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (progress_.joinable()) progress_.join();
}

void Run::say(const std::string &line) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::printf("%s: %s\n", name_.c_str(), line.c_str());
}

bool Run::check(bool ok, const std::string &what) {
  say((ok ? "pass: " : "FAIL: ") + what);
  failures_ += ok ? 0 : 1;
  return ok;
}

void Run::checkGlErrors(const std::optional<ProbeReport> &report) {
  if (!report) {
    check(false, "GL errors unknown: the swap hook wrote no report");
    return;
  }
  char first[32] = "";
  if (report->errors > 0) std::snprintf(first, sizeof first, ", the first 0x%04x", report->firstError);
  check(report->errors == 0, "GL errors " + std::to_string(report->errors) + " in " +
                                 std::to_string(report->frames) + " frames" + first);
}

std::optional<int> Run::checkEscape(const e2e::ViewerWindows &viewer, e2e::Process &process,
                                    e2e::Millis bound) {
  const std::optional<int> status = e2e::endWithEscape(viewer, process, bound);
  if (!status)
    check(false, "exit status after Escape: none, the viewer still runs");
  else if (!WIFEXITED(*status))
    check(false, "exit status after Escape: none, ended by signal " + std::to_string(WTERMSIG(*status)));
  else
    check(WEXITSTATUS(*status) == 0, "exit status after Escape " + std::to_string(WEXITSTATUS(*status)));
  return status;
}

int Run::end(const std::string &after) {
  stopProgress();
  say((failures_ ? "FAILED" : "passed") + after);
  return failures_ ? 1 : 0;
}

}  // namespace long_runs
