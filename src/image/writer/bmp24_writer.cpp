/*
 * Builds a BMP in memory as a growing byte vector; writing that vector to disk is a separate step.
 * encode appends the header, then the rows; a caller that wants gap bytes makes the two append
 * calls itself and puts the gap between them.
 */
#include "image/bmp24_writer.h"

#include <cstdio>

namespace bmp24 {
namespace {

// Lowest byte first whatever the machine's own order: 2835 (0x0B13) in 4 bytes gives 13 0B 00 00.
void putLe(Bytes &out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Rounds up to a multiple of 4: width 5 has 15 colour bytes, and 18 / 4 * 4 = 16.
uint32_t rowBytes(int width) { return (3u * width + 3u) / 4u * 4u; }

}  // namespace

void appendHeader(Bytes &out, const Header &h, size_t gapBytes, size_t pixelBytes) {
  const uint32_t offset = static_cast<uint32_t>(54 + gapBytes);
  out.insert(out.end(),
             {static_cast<uint8_t>(h.signature[0]), static_cast<uint8_t>(h.signature[1])});
  putLe(out, h.fileSize ? h.fileSize : offset + static_cast<uint32_t>(pixelBytes), 4);
  putLe(out, 0, 4);  // both reserved words
  putLe(out, h.dataOffset ? h.dataOffset : offset, 4);
  putLe(out, h.infoHeaderSize, 4);
  putLe(out, static_cast<uint32_t>(h.width), 4);
  putLe(out, static_cast<uint32_t>(h.height), 4);
  putLe(out, h.planes, 2);
  putLe(out, h.bitsPerPixel, 2);
  putLe(out, h.compression, 4);
  putLe(out, static_cast<uint32_t>(pixelBytes), 4);
  putLe(out, 2835, 4);  // 72 dpi
  putLe(out, 2835, 4);
  putLe(out, 0, 4);  // colours used
  putLe(out, 0, 4);  // important colours
}

void appendRows(Bytes &out, int width, int height, const std::function<Rgb(int x, int y)> &colourAt,
                uint8_t pad) {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb c = colourAt(x, y);
      out.insert(out.end(), {c.b, c.g, c.r});
    }
    // Only the 0 to 3 new bytes take the pad value.
    out.resize(out.size() + rowBytes(width) - 3u * width, pad);
  }
}

Bytes encode(int width, int height, const std::function<Rgb(int x, int y)> &colourAt) {
  const size_t dataBytes = size_t{rowBytes(width)} * height;
  Bytes out;
  out.reserve(54 + dataBytes);
  Header header;
  header.width = width;
  header.height = height;
  appendHeader(out, header, 0, dataBytes);
  appendRows(out, width, height, colourAt);
  return out;
}

bool writeFile(const std::string &path, const Bytes &bytes) {
  FILE *file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  // An empty vector's data() may be null, which fwrite must not be given.
  const bool written =
      bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose stands first so that it runs even after a short write; it also reports buffered bytes
  // that could not be flushed.
  return std::fclose(file) == 0 && written;
}

}  // namespace bmp24
