#include "bmp_model.h"

#include <cstdio>

namespace bmp {
namespace {

// Byte at a time, as the format is defined: no block, no seek, no end-of-file test.
class ModelReader {
public:
  explicit ModelReader(const std::vector<uint8_t> &file) : file_(file) {}

  Outcome load(const Outcome &before) {
    Outcome out = before;
    const uint32_t s0 = byte(), s1 = byte();
    out.text += format("Cabecalho:%c%c\n", s0, s1);
    dword();
    word();
    word();
    const uint32_t offset = dword(), headerSize = dword();
    const int32_t width = static_cast<int32_t>(dword()), height = static_cast<int32_t>(dword());
    out.text += format("headersize:%d  rows=%d  cols=%d\n", headerSize, height, width);
    word();
    const uint32_t bits = word();
    for (int i = 0; i < 6; ++i) dword();
    if (bits != 24) {
      out.text += "A image nao e de 24 bits por pixel!\n";
      out.result = false;
      return out;
    }
    out.rows = height;
    out.cols = width;
    const long double bytes = 3.0L * height * width;
    if (height < 0 || width < 0 || bytes > 2147483647.0L) {
      out.text += "Erro a reservar memoria!";
      out.hasBuffer = false;
      out.pixels.clear();
      out.result = false;
      return out;
    }
    if (offset > 54) skip(offset - 54);
    out.hasBuffer = true;
    // Sized at once, as the tests model loads of 33.6 MB again and again.
    out.pixels.assign(static_cast<size_t>(bytes), 0);
    uint8_t *pixel = out.pixels.data();
    // Rows of width 0 hold no byte, padding included: 2^31 of them read nothing.
    for (int32_t y = 0; y < height && width > 0; ++y) {
      for (int32_t x = 0; x < width; ++x, pixel += 3) {
        const uint8_t b = byte(), g = byte(), r = byte();
        pixel[0] = r, pixel[1] = g, pixel[2] = b;
      }
      for (int32_t pad = 0; pad < width % 4; ++pad) byte();
    }
    out.result = true;
    return out;
  }

private:
  uint8_t byte() { return position_ < file_.size() ? file_[position_++] : 0xFF; }
  uint32_t word() {
    const uint32_t b0 = byte(), b1 = byte();
    return b0 | b1 << 8;
  }
  uint32_t dword() {
    const uint32_t b0 = byte(), b1 = byte(), b2 = byte(), b3 = byte();
    return b0 | b1 << 8 | b2 << 16 | b3 << 24;
  }
  void skip(size_t count) { position_ += count; }  // as `count` calls of byte() would
  template <typename... Args>
  static std::string format(const char *pattern, Args... args) {
    char text[128];
    const int length = std::snprintf(text, sizeof text, pattern, args...);
    return std::string(text, length);  // a signature byte may be 0
  }

  const std::vector<uint8_t> &file_;
  size_t position_ = 0;
};

}  // namespace

Outcome modelLoad(const std::vector<uint8_t> &file, const Outcome &before) {
  return ModelReader(file).load(before);
}

std::string printedFor(const std::optional<std::vector<uint8_t>> &file) {
  return file ? modelLoad(*file, Outcome{}).text : "";
}

}  // namespace bmp
