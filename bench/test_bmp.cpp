/*
 * Writes a BMP of smooth gradients whose low five bits per channel are scrambled by a generator
 * with a fixed seed.
 */
#include "test_bmp.h"

#include <cstdint>

#include "image/bmp24_writer.h"

bool writeTestBmp(const std::string &path, int width, int height) {
  uint32_t state = 2463534242u;  // xorshift: cheap noise over a smooth gradient
  const auto colourAt = [&](int x, int y) {
    // A state of 0 would stay 0 through these shifts, so the seed must be non-zero.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return bmp24::Rgb{static_cast<uint8_t>(((x + y) & 0xFF) ^ ((state >> 16) & 0x1F)),
                      static_cast<uint8_t>((y * 255 / height) ^ ((state >> 8) & 0x1F)),
                      static_cast<uint8_t>((x * 255 / width) ^ (state & 0x1F))};
  };
  return bmp24::writeFile(path, bmp24::encode(width, height, colourAt));
}
