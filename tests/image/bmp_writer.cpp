/*
 * Lays out a BMP in memory from a header, gap and pixel bytes, and makes the pictures that fill
 * it. One colour function feeds both the stored rows and the rows expected after loading, so the
 * two can be compared. Header values are not checked, so malformed files can be built too.
 */
#include "bmp_writer.h"

#include <cstdio>
#include <stdexcept>

namespace bmp {
namespace {

// Low byte first on any host: 2835 (0x0B13) in 4 bytes gives 13 0B 00 00.
void putLe(Bytes &out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

Bytes encode(const File &file, size_t keep) {
  const Header &h = file.header;
  const size_t total = 54 + file.gap.size() + file.pixels.size();
  Bytes out = {static_cast<uint8_t>(h.signature[0]), static_cast<uint8_t>(h.signature[1])};
  // Computed before the cut below, so a shortened file still claims its full length.
  putLe(out, h.fileSize ? h.fileSize : static_cast<uint32_t>(total), 4);
  putLe(out, 0, 4);  // both reserved words
  putLe(out, h.dataOffset ? h.dataOffset : static_cast<uint32_t>(54 + file.gap.size()), 4);
  putLe(out, h.infoHeaderSize, 4);
  // A negative size keeps its two's complement bits: -1 is stored as FF FF FF FF.
  putLe(out, static_cast<uint32_t>(h.width), 4);
  putLe(out, static_cast<uint32_t>(h.height), 4);
  putLe(out, h.planes, 2);
  putLe(out, h.bitsPerPixel, 2);
  putLe(out, h.compression, 4);
  putLe(out, static_cast<uint32_t>(file.pixels.size()), 4);
  putLe(out, 2835, 4);
  putLe(out, 2835, 4);
  putLe(out, 0, 4);
  putLe(out, 0, 4);
  out.insert(out.end(), file.gap.begin(), file.gap.end());
  out.insert(out.end(), file.pixels.begin(), file.pixels.end());
  if (keep < out.size()) out.resize(keep);
  return out;
}

Rgb testColour(int x, int y) {
  // Pixel (1, 2) gives 32, 161, 233; larger images wrap modulo 256.
  return {static_cast<uint8_t>(10 + 20 * x + y), static_cast<uint8_t>(100 + x + 30 * y),
          static_cast<uint8_t>(250 - 3 * x - 7 * y)};
}

Bytes storedRows(int width, int height, uint8_t pad) {
  Bytes out;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb c = testColour(x, y);
      out.insert(out.end(), {c.b, c.g, c.r});
    }
    // 3 * width + width % 4 is a multiple of 4: width 5 gives 15 + 1 = 16.
    out.resize(out.size() + width % 4, pad);
  }
  return out;
}

Bytes bufferRows(int width, int height) {
  Bytes out;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Rgb c = testColour(x, y);
      out.insert(out.end(), {c.r, c.g, c.b});
    }
  return out;
}

File standardFile(int width, int height) {
  File file;
  file.header.width = width;
  file.header.height = height;
  file.pixels = storedRows(width, height);
  return file;
}

File sizesOnly(int32_t width, int32_t height) {
  File file;
  file.header.width = width;
  file.header.height = height;
  return file;
}

void writeFile(const std::string &path, const Bytes &bytes) {
  FILE *out = std::fopen(path.c_str(), "wb");
  if (!out) throw std::runtime_error("cannot write " + path);
  const size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), out);
  // Closing comes first so that it happens even after a short write; it also flushes, so a full
  // disk may show only here.
  if (std::fclose(out) != 0 || written != bytes.size())
    throw std::runtime_error("cannot write " + path);
}

}  // namespace bmp
