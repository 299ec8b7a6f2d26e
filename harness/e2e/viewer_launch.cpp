#include "viewer_launch.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace e2e {
namespace {

const char *wineExe() {
  const char *exe = std::getenv("VIEWER_WINE_EXE");
  return exe && *exe ? exe : nullptr;
}

std::string windowsPath(const std::string &unixPath) {
  std::string path = "Z:" + std::filesystem::absolute(unixPath).lexically_normal().string();
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

std::string wineTutorExe() {
  return (std::filesystem::path(wineExe()).parent_path() / "tutor.exe").string();
}

}  // namespace

bool underWine() { return wineExe() != nullptr; }

std::vector<std::string> viewerCommand(const std::string &argv0) {
  if (!underWine()) return {argv0};
  return {WINE_VIEWER, wineExe()};
}

std::string viewerTitle(const std::string &argv0) {
  if (!underWine()) return argv0;
  return windowsPath(wineExe());
}

std::vector<std::string> tutorCommand(const std::string &argv0) {
  if (!underWine()) return {argv0};
  return {WINE_VIEWER, wineTutorExe()};
}

std::string tutorTitle(const std::string &argv0) {
  if (!underWine()) return argv0;
  return windowsPath(wineTutorExe());
}

std::string asPrinted(const std::string &text) {
  if (!underWine()) return text;
  std::string printed;
  for (const char c : text) {
    if (c == '\n') printed += '\r';
    printed += c;
  }
  return printed;
}

FrameOffset frameOffset() {
  if (!underWine()) return {};
  return {4, 4 + 19};
}

}  // namespace e2e
