#pragma once

#include <cstdint>

// An RGB image read from an uncompressed 24-bit BMP file, and the texture made from it.
class BmpImage {
public:
  BmpImage() = default;
  ~BmpImage() { delete[] pixels; }
  BmpImage(const BmpImage &) = delete;
  BmpImage &operator=(const BmpImage &) = delete;

  bool loadBmp(const char *path);
  void makeTexture(unsigned int name) const;

  int32_t rows = 0;
  int32_t cols = 0;
  uint8_t *pixels = nullptr;  // rows × cols × 3 bytes, R G B, row 0 first; owned
};
