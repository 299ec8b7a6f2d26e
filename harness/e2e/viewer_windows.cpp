#include "viewer_windows.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace viewer_test {
namespace {

bool differsFrom(e2e::Image::Pixel p, e2e::Image::Pixel background) {
  return std::abs(p.r - background.r) + std::abs(p.g - background.g) +
             std::abs(p.b - background.b) > 48;
}

}  // namespace

std::optional<PanelControls> findControls(const e2e::Image &panel) {
  if (panel.width < 40 || panel.height < 20) return std::nullopt;
  const e2e::Image::Pixel background = panel.at(panel.width - 10, panel.height / 2);
  const int edge = 4, top = edge, bottom = panel.height * 7 / 10;
  auto columnDiffers = [&](int x) {
    for (int y = top; y < bottom; ++y)
      if (differsFrom(panel.at(x, y), background)) return true;
    return false;
  };
  std::vector<e2e::Rect> blocks;
  for (int x = edge; x < panel.width - edge && blocks.size() < 2;) {
    if (!columnDiffers(x)) {
      ++x;
      continue;
    }
    const int x0 = x;
    while (x < panel.width - edge && columnDiffers(x)) ++x;
    // Both controls are far larger than 20 pixels each way; a smaller block is something
    // else, such as a panel caught half drawn.
    if (x - x0 < 20) continue;
    int y0 = bottom, y1 = top;
    for (int y = top; y < bottom; ++y)
      for (int xx = x0; xx < x; ++xx)
        if (differsFrom(panel.at(xx, y), background)) y0 = std::min(y0, y), y1 = std::max(y1, y);
    if (y1 - y0 + 1 >= 20) blocks.push_back({x0, y0, x - x0, y1 - y0 + 1});
  }
  if (blocks.size() != 2) return std::nullopt;
  return PanelControls{blocks[0], blocks[1]};
}

int ViewerWindows::panelBackgroundX() const {
  const e2e::Rect &zoom = controls.zoom;
  return panelRect.x + std::min(zoom.x + zoom.width + 40, panelRect.width - 10);
}

std::optional<ViewerWindows> waitForViewer(const std::string &title, e2e::Millis bound) {
  const std::optional<e2e::WindowId> main = e2e::findWindow(title, bound);
  if (!main) return std::nullopt;
  ViewerWindows viewer;
  viewer.main = *main;
  const bool found = e2e::waitUntil([&] {
    const std::vector<e2e::WindowId> children = e2e::childWindows(viewer.main);
    if (children.size() != 1) return false;
    viewer.panel = children[0];
    const std::optional<PanelControls> controls = findControls(e2e::grab(viewer.panel));
    if (!controls) return false;
    viewer.controls = *controls;
    viewer.mainRect = e2e::rootGeometry(viewer.main);
    viewer.panelRect = e2e::rootGeometry(viewer.panel);
    return true;
  }, bound);
  if (!found) return std::nullopt;
  return viewer;
}

bool sceneKeepsChanging(const ViewerWindows &viewer, int changes) {
  e2e::Image seen = e2e::grab(viewer.main);
  for (int change = 0; change < changes; ++change) {
    const e2e::Image last = seen;
    const bool changed = e2e::waitUntil([&] {
      seen = e2e::grab(viewer.main);
      return !e2e::sameRows(seen, last, viewer.sceneRows());
    });
    if (!changed) return false;
  }
  return true;
}

std::optional<int> endWithEscape(const ViewerWindows &viewer, e2e::Process &process,
                                 e2e::Millis bound) {
  e2e::keyAt(viewer.mainRect.x + viewer.mainRect.width / 2, viewer.mainRect.y + viewer.sceneRows() / 2,
             "Escape");
  return process.waitExit(bound);
}

}  // namespace viewer_test
