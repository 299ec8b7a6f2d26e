/*
 * Puts textures in place and works the ball through xdotool, judging a spin by the scene's
 * changing pixels.
 */
#include "viewer_session.h"

#include <filesystem>

namespace e2e {

void copyDefaultTextures(const TempFolder &folder) {
  // copy_file throws if the folder already holds that name.
  for (const char *name : {"zorv.bmp", "mandril.bmp"})
    std::filesystem::copy_file(std::filesystem::path(VIEWER_RUN_DIR) / name, folder.file(name));
}

bool startSpin(const ViewerWindows &viewer) {
  // A ball 100 pixels wide is dragged from 25 left of its centre to 25 right.
  const int reach = viewer.controls.ball.width / 4;
  for (int attempt = 0; attempt < 3; ++attempt) {
    drag(viewer.ballX() - reach, viewer.ballY(), viewer.ballX() + reach, viewer.ballY() + 2, 8);
    if (sceneKeepsChanging(viewer)) return true;
  }
  return false;
}

void stopSpin(const ViewerWindows &viewer) {
  // The sleep keeps the pointer still for 0.2 seconds before the release.
  xdotool({"mousemove", str(viewer.panelBackgroundX()), str(viewer.panelBackgroundY()), "mousedown",
           "1", "sleep", "0.2", "mouseup", "1"});
}

}  // namespace e2e
