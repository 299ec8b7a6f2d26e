#include "viewer_windows.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "picture_comparison.h"

namespace e2e {
namespace {

bool differsFrom(Image::Pixel p, Image::Pixel background) {
  return pictures::pixelsDiffer(p, background, 48, pictures::Measure::summed);
}

}  // namespace

std::optional<PanelControls> findControls(const Image &panel) {
  if (panel.width < 40 || panel.height < 20) return std::nullopt;
  const Image::Pixel background = panel.at(panel.width - 10, panel.height / 2);
  const int edge = 4, top = edge, bottom = panel.height * 7 / 10;
  auto columnDiffers = [&](int x) {
    for (int y = top; y < bottom; ++y)
      if (differsFrom(panel.at(x, y), background)) return true;
    return false;
  };
  std::vector<Rect> blocks;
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
  const Rect &zoom = controls.zoom;
  return panelRect.x + std::min(zoom.x + zoom.width + 40, panelRect.width - 10);
}

Image panelPicture(const ViewerWindows &viewer) {
  return viewer.panelParked ? grabOwn(viewer.panel) : grab(viewer.panel);
}

namespace {

// The panel as a subwindow shown in the main window: its one child, once it shows both
// controls. Under Wine the one child is Wine's own surface for the main window's drawing, as
// large as the window, whose scene must not be taken for controls.
bool findShownPanel(ViewerWindows &viewer) {
  const std::vector<WindowId> children = childWindows(viewer.main);
  if (children.size() != 1) return false;
  if (rootGeometry(children[0]).height >= rootGeometry(viewer.main).height) return false;
  const std::optional<PanelControls> controls = findControls(grab(children[0]));
  if (!controls) return false;
  viewer.panel = children[0];
  viewer.controls = *controls;
  viewer.mainRect = rootGeometry(viewer.main);
  viewer.panelRect = rootGeometry(viewer.panel);
  return true;
}

// The panel as Wine draws it, parked off the screen; its input area is the main window's
// bottom strip as wide and as high as it.
bool findParkedPanel(ViewerWindows &viewer) {
  for (const WindowId parked : parkedWindows()) {
    const std::optional<PanelControls> controls = findControls(grabOwn(parked));
    if (!controls) continue;
    viewer.panel = parked;
    viewer.controls = *controls;
    viewer.panelParked = true;
    viewer.mainRect = rootGeometry(viewer.main);
    const Rect own = rootGeometry(parked);
    const Rect &main = viewer.mainRect;
    viewer.panelRect = {main.x, main.y + main.height - own.height, own.width, own.height};
    return true;
  }
  return false;
}

}  // namespace

std::optional<ViewerWindows> waitForViewer(const std::string &title, Millis bound) {
  const std::optional<WindowId> main = findWindow(title, bound);
  if (!main) return std::nullopt;
  ViewerWindows viewer;
  viewer.main = *main;
  if (!waitUntil([&] { return findShownPanel(viewer) || findParkedPanel(viewer); }, bound))
    return std::nullopt;
  return viewer;
}

bool sceneKeepsChanging(const ViewerWindows &viewer, int changes) {
  Image seen = grab(viewer.main);
  for (int change = 0; change < changes; ++change) {
    const Image last = seen;
    const bool changed = waitUntil([&] {
      seen = grab(viewer.main);
      return !pictures::sameRows(seen, last, viewer.sceneRows());
    });
    if (!changed) return false;
  }
  return true;
}

std::optional<int> endWithEscape(const ViewerWindows &viewer, Process &process, Millis bound) {
  keyAt(viewer.mainRect.x + viewer.mainRect.width / 2, viewer.mainRect.y + viewer.sceneRows() / 2,
        "Escape");
  return process.waitExit(bound);
}

}  // namespace e2e
