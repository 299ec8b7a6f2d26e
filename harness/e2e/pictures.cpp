// Screenshots as the tests keep and compare them: PNG files written and read with stb's
// codecs, a folder that keeps a failure's pictures after the run, and the comparisons of two
// screenshots.
#include "e2e.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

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

bool pixelsDiffer(Image::Pixel a, Image::Pixel b, int tolerance, PixelMeasure measure) {
  const int r = std::abs(a.r - b.r), g = std::abs(a.g - b.g), bl = std::abs(a.b - b.b);
  const int distance = measure == PixelMeasure::summed ? r + g + bl : std::max({r, g, bl});
  return distance > tolerance;
}

std::optional<long> differingPixels(const Image &a, const Image &b, int channelTolerance,
                                    int rows) {
  if (a.width != b.width || (rows < 0 && a.height != b.height)) return std::nullopt;
  if (rows < 0) rows = a.height;
  if (a.height < rows || b.height < rows) return std::nullopt;
  long differing = 0;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < a.width; ++x)
      differing +=
          pixelsDiffer(a.at(x, y), b.at(x, y), channelTolerance, PixelMeasure::largestChannel);
  return differing;
}

std::optional<Image> settledPicture(WindowId window, int rows, Millis gap, Millis bound) {
  // Two grabs can agree only because the viewer, starved on a busy machine, drew nothing
  // between them; a picture that stays the same over several gaps in a row is at rest.
  constexpr int agreeingGrabs = 3;
  Image last = grab(window), now;
  int agreed = 0;
  const bool settled = waitUntil(
      [&] {
        std::this_thread::sleep_for(gap);
        now = grab(window);
        agreed = sameRows(now, last, rows) ? agreed + 1 : 0;
        last = now;
        return agreed == agreeingGrabs;
      },
      bound);
  if (!settled) return std::nullopt;
  return now;
}

}  // namespace e2e
