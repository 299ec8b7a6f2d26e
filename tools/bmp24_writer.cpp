/*
 * Builds a BMP image in memory, header fields first and callback-supplied pixels after, and
 * separately writes finished bytes to disk.
 */
#include "bmp24_writer.h"

#include <cstdio>

namespace bmp24 {
namespace {

// Shifting puts the lowest byte first whatever the host's byte order: 54 in 4 bytes becomes 54, 0,
// 0, 0.
void putLe(std::vector<uint8_t> &out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> encode(int width, int height, const std::function<Rgb(int x, int y)> &colourAt) {
  // Rounds up to a multiple of 4: width 5 has 15 colour bytes and a 16-byte row.
  const uint32_t rowBytes = (3u * width + 3u) / 4u * 4u;
  const uint32_t dataBytes = rowBytes * height;
  std::vector<uint8_t> out = {'B', 'M'};
  out.reserve(54 + dataBytes);
  putLe(out, 54 + dataBytes, 4);
  putLe(out, 0, 4);  // reserved
  putLe(out, 54, 4);
  putLe(out, 40, 4);
  putLe(out, width, 4);
  putLe(out, height, 4);
  putLe(out, 1, 2);   // colour planes
  putLe(out, 24, 2);  // bits per pixel
  putLe(out, 0, 4);   // no compression
  putLe(out, dataBytes, 4);
  putLe(out, 2835, 4);  // 72 dpi
  putLe(out, 2835, 4);
  putLe(out, 0, 4);
  putLe(out, 0, 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb c = colourAt(x, y);
      out.insert(out.end(), {c.b, c.g, c.r});
    }
    out.resize(out.size() + rowBytes - 3u * width, 0);
  }
  return out;
}

bool writeFile(const std::string &path, const std::vector<uint8_t> &bytes) {
  FILE *file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The file is closed even after a short write; buffered bytes that fail to flush here also
  // return false.
  return std::fclose(file) == 0 && written;
}

}  // namespace bmp24
