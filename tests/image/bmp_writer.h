// Builds BMP files byte by byte for the reader's tests: a 54-byte header whose every field
// can be set, then any bytes between it and the pixels, then the pixel rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bmp {

using Bytes = std::vector<uint8_t>;

struct Header {
  char signature[2] = {'B', 'M'};
  uint32_t fileSize = 0;    // 0: the size of the encoded file
  uint32_t dataOffset = 0;  // 0: 54 + the size of the gap
  uint32_t infoHeaderSize = 40;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t planes = 1;
  uint16_t bitsPerPixel = 24;
  uint32_t compression = 0;
};

struct File {
  Header header;
  Bytes gap;     // the rest of a larger information header, a colour table, ...
  Bytes pixels;  // as stored: rows in file order, B G R, padded
};

// The whole file, cut to its first `keep` bytes when `keep` is smaller.
Bytes encode(const File &file, size_t keep = SIZE_MAX);

// The colour of pixel (x, y), y counted in file order: different in each channel, for
// each x and each y of a small image, so that swapped channels, rows or columns show.
struct Rgb {
  uint8_t r, g, b;
};
Rgb testColour(int x, int y);

// Rows of testColour as a file stores them: B G R, each row padded to 4 bytes with `pad`.
Bytes storedRows(int width, int height, uint8_t pad = 0xEE);
// The same image as the reader's buffer holds it: R G B, no padding.
Bytes bufferRows(int width, int height);

// A complete standard 24-bit file of testColour pixels.
File standardFile(int width, int height);
// A header that claims these sizes, with no pixel data after it.
File sizesOnly(int32_t width, int32_t height);

void writeFile(const std::string &path, const Bytes &bytes);

}  // namespace bmp
