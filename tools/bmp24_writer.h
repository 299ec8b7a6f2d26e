// Writes uncompressed 24-bit BMP files with the standard 54-byte header, rows bottom-up,
// B G R, each padded to 4 bytes: the files the viewer reads. The texture generator and the
// benchmarks' file maker both write through it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bmp24 {

struct Rgb {
  uint8_t r, g, b;
};

// `colourAt` is called once per pixel, in the order the pixels are stored: row 0 (the
// picture's bottom) first, each row from left to right.
std::vector<uint8_t> encode(int width, int height, const std::function<Rgb(int x, int y)> &colourAt);

bool writeFile(const std::string &path, const std::vector<uint8_t> &bytes);

}  // namespace bmp24
