#pragma once

#include <cstdint>

// An RGB image read from an uncompressed 24-bit BMP file, and the texture made from it.
class BmpImage {
public:
  BmpImage() = default;
  ~BmpImage();
  BmpImage(const BmpImage &) = delete;
  BmpImage &operator=(const BmpImage &) = delete;

  // Reads `path` into this record, printing the header diagnostics on standard output.
  // False when the file cannot be opened as a regular file (record untouched, nothing
  // printed), when it is not 24 bits per pixel (record untouched), or when its pixel
  // buffer cannot be had (new sizes, no buffer). A file cut short loads, padded with 0xFF.
  bool loadBmp(const char *path);

  // Uploads the record's image as texture `name`, bound on return, with linear filters.
  void makeTexture(unsigned int name) const;

  int32_t rows = 0;
  int32_t cols = 0;
  // rows × cols × 3 bytes, R G B, row 0 first; owned, from newPixelBuffer (pixel_buffer.h)
  uint8_t *pixels = nullptr;
};
