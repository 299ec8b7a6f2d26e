// Builds BMP files byte by byte for the reader's tests: a 54-byte header whose every field
// can be set, then any bytes between it and the pixels, then the pixel rows. Header and rows
// are encoded as the project's standard files are (bmp24_writer.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/bmp24_writer.h"

namespace bmp {

using Bytes = bmp24::Bytes;
using Header = bmp24::Header;
using Rgb = bmp24::Rgb;

struct File {
  Header header;
  Bytes gap;     // the rest of a larger information header, a colour table, ...
  Bytes pixels;  // as stored: rows in file order, B G R, padded
};

// The whole file, cut to its first `keep` bytes when `keep` is smaller.
Bytes encode(const File &file, size_t keep = SIZE_MAX);

// The colour of pixel (x, y), y counted in file order: different in each channel, for
// each x and each y of a small image, so that swapped channels, rows or columns show.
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
// The bytes of the regular file at `path`; nothing for a missing file, a folder, a FIFO.
std::optional<Bytes> readFile(const std::string &path);

}  // namespace bmp
