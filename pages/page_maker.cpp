// Makes docs/PAGE.md and its pictures into OUT from the viewer's frames on $DISPLAY, run in the
// textures' folder; `record` is the frame page's recording under apitrace. --compare needs no
// display and fails when MADE differs from COMMITTED by more than llvmpipe's rounding explains,
// leaving both and their difference in FOLDER.
#include <cstdio>
#include <filesystem>
#include <string>

#include "page_text.h"

int main(int argc, char **argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (argc == 5 && mode == "--compare")
    return pages::samePicture(argv[2], argv[3], argv[4]) ? 0 : 1;
  if (argc == 3 && mode == "record") pages::recordFrames(std::string(argv[2]) == "moved");
  if (argc == 3 && mode == "lighting") pages::makeLightingPage(argv[2]);
  if (argc == 3 && mode == "projection") pages::makeProjectionPage(argv[2]);
  if (argc == 3 && mode == "trackball") pages::makeTrackballPage(argv[2]);
  if (argc == 3 && mode == "tutor") pages::makeTutorPage(argv[2]);
  if (argc == 3 && mode == "frame") {
    pages::makeFramePage(argv[2], std::filesystem::read_symlink("/proc/self/exe"));
    return 0;
  }
  std::fprintf(stderr,
               "usage: %s lighting|frame|projection|trackball|tutor OUT | record rest|moved | "
               "--compare COMMITTED MADE FOLDER\n",
               argv[0]);
  return 2;
}
