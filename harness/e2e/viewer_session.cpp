#include "viewer_session.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace reliability {

namespace fs = std::filesystem;
using viewer_test::ViewerWindows;

void flick(const ViewerWindows &viewer) {
  const int reach = viewer.controls.ball.width / 4;
  e2e::drag(viewer.ballX() - reach, viewer.ballY(), viewer.ballX() + reach, viewer.ballY() + 2, 8);
}

bool startSpin(const ViewerWindows &viewer) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    flick(viewer);
    if (viewer_test::sceneKeepsChanging(viewer)) return true;
  }
  return false;
}

void stopSpin(const ViewerWindows &viewer) {
  e2e::xdotool({"mousemove", std::to_string(viewer.panelBackgroundX()),
                std::to_string(viewer.panelBackgroundY()), "mousedown", "1", "sleep", "0.2", "mouseup",
                "1"});
}

long residentKiB(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

const ProbeReport::Drawable *ProbeReport::of(e2e::WindowId window) const {
  for (const Drawable &d : drawables)
    if (d.id == window) return &d;
  return nullptr;
}

std::optional<ProbeReport> readProbeReport(const std::string &path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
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
      long kib = -1;
      if (words >> kib) report.heapKiB = kib;
    }
  }
  if (!complete) return std::nullopt;
  return report;
}

RunFolder::RunFolder() : TempFolder("viewer-reliability") {
  for (const char *name : {"zorv.bmp", "mandril.bmp"})
    fs::copy_file(fs::path(VIEWER_RUN_DIR) / name, file(name));
}

}  // namespace reliability
