// An RGB picture as the checks take, keep and compare them: a screenshot, a page's figure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pictures {

// Rows top to bottom, three bytes a pixel.
struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // width × height × 3
  struct Pixel {
    uint8_t r, g, b;
  };
  Pixel at(int x, int y) const {
    const uint8_t *p = &rgb[3 * (static_cast<size_t>(y) * width + x)];
    return {p[0], p[1], p[2]};
  }
};

// The PNG file at `path` as RGB, or nullopt when it cannot be read.
std::optional<Image> readPng(const std::string &path);
// False when the image holds no pixel or the file cannot be written.
bool writePng(const Image &image, const std::string &path);

}  // namespace pictures
