// Pictures as PNG files, written and read with stb's codecs.
#include <memory>

#include "image.h"

// Static, so that these copies of stb's code never meet another one linked into the same
// program (the loading benchmark's stb_image).
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace pictures {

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

bool writePng(const Image &image, const std::string &path) {
  const int width = image.width, height = image.height;
  if (width <= 0 || height <= 0 || image.rgb.size() != static_cast<size_t>(width) * height * 3)
    return false;
  return stbi_write_png(path.c_str(), width, height, 3, image.rgb.data(), width * 3) != 0;
}

}  // namespace pictures
