// Screenshots as the tests keep and compare them: PNG files written and read with stb's
// codecs, a folder that keeps a failure's pictures after the run, and the comparisons of two
// screenshots.
#include "e2e.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "temp_folder.h"

// Static, so that these copies of stb's code never meet another one linked into the same
// program (the loading benchmark's stb_image).
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace e2e {

namespace {

// Made on the first picture kept, as $TMPDIR/kept-pictures-XXXXXX (or under /tmp), and left
// in place when the run ends: the test's own TempFolder goes with the test, before anyone
// reads the failure's report that names the picture.
const std::string &keptPictureFolder() {
  static const std::string folder = [] {
    TempFolder made("kept-pictures");
    made.keep();
    return made.path();
  }();
  return folder;
}

}  // namespace

bool Image::writePng(const std::string &path) const {
  if (width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * height * 3)
    return false;
  return stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

std::optional<Image> readPng(const std::string &path) {
  int width = 0, height = 0, channels = 0;
  const std::unique_ptr<stbi_uc, void (*)(void *)> pixels(
      stbi_load(path.c_str(), &width, &height, &channels, 3), stbi_image_free);
  if (!pixels) return std::nullopt;
  Image image;
  image.width = width;
  image.height = height;
  image.rgb.assign(pixels.get(), pixels.get() + static_cast<size_t>(width) * height * 3);
  return image;
}

std::optional<std::string> keepPicture(const Image &image, const std::string &name) {
  const std::string path = keptPictureFolder() + "/" + name;
  if (!image.writePng(path)) return std::nullopt;
  return path;
}

bool sameRows(const Image &a, const Image &b, int rows) {
  if (rows < 0 || a.width != b.width || a.height < rows || b.height < rows) return false;
  const size_t bytes = static_cast<size_t>(rows) * a.width * 3;
  return std::equal(a.rgb.begin(), a.rgb.begin() + bytes, b.rgb.begin());
}

std::optional<long> differingPixels(const Image &a, const Image &b, int channelTolerance,
                                    int rows) {
  if (a.width != b.width || (rows < 0 && a.height != b.height)) return std::nullopt;
  if (rows < 0) rows = a.height;
  if (a.height < rows || b.height < rows) return std::nullopt;
  const size_t bytes = static_cast<size_t>(rows) * a.width * 3;
  long differing = 0;
  for (size_t at = 0; at < bytes; at += 3) {
    bool differs = false;
    for (size_t c = at; c < at + 3; ++c) differs |= std::abs(a.rgb[c] - b.rgb[c]) > channelTolerance;
    differing += differs ? 1 : 0;
  }
  return differing;
}

}  // namespace e2e
