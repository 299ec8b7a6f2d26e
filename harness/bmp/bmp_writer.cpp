/*
 * Assembles test BMPs in memory and moves them to and from disk. testColour is the single source
 * of pixels: storedRows lays them out as a file does and bufferRows as a loaded record does, so a
 * test can compare the two.
 */
#include "bmp_writer.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace bmp {

Bytes encode(const File &file, size_t keep) {
  Bytes out;
  bmp24::appendHeader(out, file.header, file.gap.size(), file.pixels.size());
  out.insert(out.end(), file.gap.begin(), file.gap.end());
  out.insert(out.end(), file.pixels.begin(), file.pixels.end());
  // Only ever shortens: a larger keep must not pad the file with zeros.
  if (keep < out.size()) out.resize(keep);
  return out;
}

// Pixel (1, 0) is (30, 101, 247) and (0, 1) is (11, 130, 243). In larger images the values wrap at
// 256, so colours can repeat.
Rgb testColour(int x, int y) {
  return {static_cast<uint8_t>(10 + 20 * x + y), static_cast<uint8_t>(100 + x + 30 * y),
          static_cast<uint8_t>(250 - 3 * x - 7 * y)};
}

Bytes storedRows(int width, int height, uint8_t pad) {
  Bytes out;
  bmp24::appendRows(out, width, height, testColour, pad);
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

File sizesOnly(int32_t width, int32_t height) {
  File file;
  file.header.width = width;
  file.header.height = height;
  return file;
}

File standardFile(int width, int height) {
  File file = sizesOnly(width, height);
  file.pixels = storedRows(width, height);
  return file;
}

void writeFile(const std::string &path, const Bytes &bytes) {
  if (!bmp24::writeFile(path, bytes)) throw std::runtime_error("cannot write " + path);
}

std::optional<Bytes> readFile(const std::string &path) {
  // Checked before opening, because opening a FIFO would block until something writes to it.
  if (!std::filesystem::is_regular_file(path)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace bmp
