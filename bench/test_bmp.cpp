#include "test_bmp.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

void put16(std::vector<uint8_t> &b, uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}

void put32(std::vector<uint8_t> &b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

}  // namespace

bool writeTestBmp(const std::string &path, int width, int height) {
  const uint32_t rowBytes = (3u * width + 3u) & ~3u;
  const uint32_t dataBytes = rowBytes * height;
  std::vector<uint8_t> file;
  file.reserve(54 + dataBytes);
  file.push_back('B');
  file.push_back('M');
  put32(file, 54 + dataBytes);
  put16(file, 0);
  put16(file, 0);
  put32(file, 54);
  put32(file, 40);
  put32(file, width);
  put32(file, height);
  put16(file, 1);
  put16(file, 24);
  put32(file, 0);
  put32(file, dataBytes);
  put32(file, 2835);
  put32(file, 2835);
  put32(file, 0);
  put32(file, 0);
  uint32_t state = 2463534242u;  // xorshift: cheap noise over a smooth gradient
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      file.push_back(static_cast<uint8_t>((x * 255 / width) ^ (state & 0x1F)));
      file.push_back(static_cast<uint8_t>((y * 255 / height) ^ ((state >> 8) & 0x1F)));
      file.push_back(static_cast<uint8_t>(((x + y) & 0xFF) ^ ((state >> 16) & 0x1F)));
    }
    for (uint32_t pad = 3u * width; pad < rowBytes; ++pad) file.push_back(0);
  }
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  return std::fclose(f) == 0 && written;
}
