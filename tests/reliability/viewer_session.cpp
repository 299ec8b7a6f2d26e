/*
 * Finds the viewer's windows on the X server, works its controls with synthetic input and reads
 * its figures from files. waitForViewer fills a ViewerWindows once; the input helpers then derive
 * root coordinates from it, so a window moved later would be missed. Motion is judged purely by
 * comparing successive screenshots.
 */
#include "viewer_session.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace reliability {
namespace {

namespace fs = std::filesystem;

// Sums the three channel differences: 16 on each channel makes 48 and still counts as background,
// 49 does not.
bool differsFrom(e2e::Image::Pixel p, e2e::Image::Pixel background) {
  return std::abs(p.r - background.r) + std::abs(p.g - background.g) +
             std::abs(p.b - background.b) > 48;
}

}  // namespace

std::optional<Controls> findControls(const e2e::Image &panel) {
  if (panel.width < 40 || panel.height < 20) return std::nullopt;
  // This sample must fall on plain background, since every other pixel is judged against it.
  const e2e::Image::Pixel background = panel.at(panel.width - 10, panel.height / 2);
  const int edge = 4, top = edge, bottom = panel.height * 7 / 10;
  auto columnDiffers = [&](int x) {
    for (int y = top; y < bottom; ++y)
      if (differsFrom(panel.at(x, y), background)) return true;
    return false;
  };
  std::vector<e2e::Rect> blocks;
  // No increment here: the body moves x on by one background column or past a whole block.
  // Stopping at two blocks ignores whatever lies further right.
  for (int x = edge; x < panel.width - edge && blocks.size() < 2;) {
    if (!columnDiffers(x)) {
      ++x;
      continue;
    }
    const int x0 = x;
    while (x < panel.width - edge && columnDiffers(x)) ++x;
    // Runs under 20 columns are too narrow for a control; x is already past them, so the scan goes
    // on.
    if (x - x0 < 20) continue;
    // The bounds start inverted so that the first differing pixel sets both.
    int y0 = bottom, y1 = top;
    for (int y = top; y < bottom; ++y)
      for (int xx = x0; xx < x; ++xx)
        if (differsFrom(panel.at(xx, y), background)) y0 = std::min(y0, y), y1 = std::max(y1, y);
    blocks.push_back({x0, y0, x - x0, y1 - y0 + 1});
  }
  if (blocks.size() != 2) return std::nullopt;
  return Controls{blocks[0], blocks[1]};
}

// The bound applies to each of the two waits, so a call can take about twice as long.
std::optional<ViewerWindows> waitForViewer(const std::string &title, e2e::Millis bound) {
  const std::optional<e2e::WindowId> main = e2e::findWindow(title, bound);
  if (!main) return std::nullopt;
  ViewerWindows viewer;
  viewer.main = *main;
  // The panel may be mapped before it has its final size; it has it once it shows its controls.
  const bool found = e2e::waitUntil([&] {
    const std::vector<e2e::WindowId> children = e2e::childWindows(viewer.main);
    if (children.size() != 1) return false;
    viewer.panel = children[0];
    const std::optional<Controls> controls = findControls(e2e::grab(viewer.panel));
    if (!controls) return false;
    viewer.controls = *controls;
    viewer.mainRect = e2e::rootGeometry(viewer.main);
    viewer.panelRect = e2e::rootGeometry(viewer.panel);
    return true;
  }, bound);
  if (!found) return std::nullopt;
  return viewer;
}

void flick(const ViewerWindows &viewer) {
  // A ball 80 wide gives a reach of 20: the drag runs from 20 left of its centre to 20 right.
  const int reach = viewer.controls.ball.width / 4;
  e2e::drag(viewer.ballX() - reach, viewer.ballY(), viewer.ballX() + reach, viewer.ballY() + 2, 8);
}

bool startSpin(const ViewerWindows &viewer) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    flick(viewer);
    if (sceneKeepsChanging(viewer)) return true;
  }
  return false;
}

void stopSpin(const ViewerWindows &viewer) {
  // Right of both controls, clear of the panel's edge.
  const e2e::Rect &zoom = viewer.controls.zoom;
  // With Zoom ending at 300, a panel 500 wide gives 340, but one 320 wide is capped at 310.
  const int x = viewer.panelRect.x + std::min(zoom.x + zoom.width + 40, viewer.panelRect.width - 10);
  const int y = viewer.panelRect.y + viewer.panelRect.height / 2;
  e2e::xdotool({"mousemove", std::to_string(x), std::to_string(y), "mousedown", "1", "sleep", "0.2",
                "mouseup", "1"});
}

// Images of unequal width or with too few rows count as different, which sceneKeepsChanging takes
// as a change.
bool sameRows(const e2e::Image &a, const e2e::Image &b, int rows) {
  if (a.width != b.width || a.height < rows || b.height < rows) return false;
  const size_t bytes = static_cast<size_t>(rows) * a.width * 3;
  return std::equal(a.rgb.begin(), a.rgb.begin() + bytes, b.rgb.begin());
}

bool sceneKeepsChanging(const ViewerWindows &viewer) {
  e2e::Image seen = e2e::grab(viewer.main);
  for (int change = 0; change < 2; ++change) {
    // A copy is needed because the lambda overwrites seen; the second round then compares against
    // the picture that showed the first change, so a single repaint is not enough.
    const e2e::Image last = seen;
    const bool changed = e2e::waitUntil([&] {
      seen = e2e::grab(viewer.main);
      return !sameRows(seen, last, viewer.sceneRows());
    });
    if (!changed) return false;
  }
  return true;
}

// strtol skips the blanks after the six characters of the label and stops at the unit.
long residentKiB(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// The pointer refers into drawables, so it is valid only while the report lives and that vector is
// unchanged.
const ProbeReport::Drawable *ProbeReport::of(e2e::WindowId window) const {
  for (const Drawable &d : drawables)
    if (d.id == window) return &d;
  return nullptr;
}

// A report counts only if its last total line parses in full, so a file caught half written gives
// nullopt.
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
      // The id is read as hexadecimal, the counts as decimal; word swallows the label before each
      // figure.
      words >> std::hex >> d.id >> std::dec >> word >> d.frames >> word >> d.errors >> word >>
          d.viewport[0] >> d.viewport[1] >> d.viewport[2] >> d.viewport[3] >> word >>
          d.projection0 >> d.projection5;
      report.drawables.push_back(d);
    } else if (kind == "total") {
      words >> word >> report.frames >> word >> report.errors >> word >> std::hex >>
          report.firstError;
      complete = !words.fail();
    }
  }
  if (!complete) return std::nullopt;
  return report;
}

RunFolder::RunFolder() {
  const char *base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/viewer-reliability-XXXXXX";
  // mkdtemp replaces the X's in place, so path_ can only be taken afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  for (const char *name : {"zorv.bmp", "mandril.bmp"})
    fs::copy_file(fs::path(VIEWER_RUN_DIR) / name, fs::path(path_) / name);
}

RunFolder::~RunFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace reliability
