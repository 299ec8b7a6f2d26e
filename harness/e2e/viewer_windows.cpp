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

e2e::Image panelPicture(const ViewerWindows &viewer) {
  return viewer.panelParked ? e2e::grabOwn(viewer.panel) : e2e::grab(viewer.panel);
}

namespace {

// The panel as a subwindow shown in the main window: its one child, once it shows both
// controls. Under Wine the one child is Wine's own surface for the main window's drawing, as
// large as the window, whose scene must not be taken for controls.
bool findShownPanel(ViewerWindows &viewer) {
  const std::vector<e2e::WindowId> children = e2e::childWindows(viewer.main);
  if (children.size() != 1) return false;
  if (e2e::rootGeometry(children[0]).height >= e2e::rootGeometry(viewer.main).height) return false;
  const std::optional<PanelControls> controls = findControls(e2e::grab(children[0]));
  if (!controls) return false;
  viewer.panel = children[0];
  viewer.controls = *controls;
  viewer.mainRect = e2e::rootGeometry(viewer.main);
  viewer.panelRect = e2e::rootGeometry(viewer.panel);
  return true;
}

// The panel as Wine draws it, parked off the screen; its input area is the main window's
// bottom strip as wide and as high as it.
bool findParkedPanel(ViewerWindows &viewer) {
  for (const e2e::WindowId parked : e2e::parkedWindows()) {
    const std::optional<PanelControls> controls = findControls(e2e::grabOwn(parked));
    if (!controls) continue;
    viewer.panel = parked;
    viewer.controls = *controls;
    viewer.panelParked = true;
    viewer.mainRect = e2e::rootGeometry(viewer.main);
    const e2e::Rect own = e2e::rootGeometry(parked);
    const e2e::Rect &main = viewer.mainRect;
    viewer.panelRect = {main.x, main.y + main.height - own.height, own.width, own.height};
    return true;
  }
  return false;
}

}  // namespace

std::optional<ViewerWindows> waitForViewer(const std::string &title, e2e::Millis bound) {
  const std::optional<e2e::WindowId> main = e2e::findWindow(title, bound);
  if (!main) return std::nullopt;
  ViewerWindows viewer;
  viewer.main = *main;
  if (!e2e::waitUntil([&] { return findShownPanel(viewer) || findParkedPanel(viewer); }, bound))
    return std::nullopt;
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
