// Writes uncompressed 24-bit BMP files with the standard 54-byte header, rows bottom-up,
// B G R, each padded to 4 bytes: the files the viewer reads. The texture generator, the
// benchmarks' file maker and the tests' writer of odd files all encode through it; the
// tests set header fields that a standard file never has.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bmp24 {

using Bytes = std::vector<uint8_t>;

struct Rgb {
  uint8_t r, g, b;
};

// The header's fields that a file may choose; the reserved words are 0 and the resolution
// 72 dpi. A size or offset of 0 stands for the one the file's layout gives.
struct Header {
  char signature[2] = {'B', 'M'};
  uint32_t fileSize = 0;    // 0: 54 + the gap + the pixels
  uint32_t dataOffset = 0;  // 0: 54 + the gap
  uint32_t infoHeaderSize = 40;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t planes = 1;
  uint16_t bitsPerPixel = 24;
  uint32_t compression = 0;
};

// The 54 header bytes of a file in which `gapBytes` bytes (the rest of a larger information
// header, a colour table, ...) and then `pixelBytes` bytes of pixels follow the header.
void appendHeader(Bytes &out, const Header &header, size_t gapBytes, size_t pixelBytes);

// `colourAt` is called once per pixel, in the order the pixels are stored: row 0 (the
// picture's bottom) first, each row from left to right. Each row is padded with `pad`.
void appendRows(Bytes &out, int width, int height, const std::function<Rgb(int x, int y)> &colourAt,
                uint8_t pad = 0);

// A whole standard file.
Bytes encode(int width, int height, const std::function<Rgb(int x, int y)> &colourAt);

bool writeFile(const std::string &path, const Bytes &bytes);

}  // namespace bmp24
