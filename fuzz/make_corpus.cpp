// make_corpus OUTPUT_DIR
// Writes the fuzzer's seed files: small BMPs of every kind the reader meets, made with the
// tests' BMP writer.
#include <functional>
#include <string>

#include "bmp_writer.h"

namespace {

bmp::File changed(bmp::File file, const std::function<void(bmp::File &)> &change) {
  change(file);
  return file;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) return 2;
  const std::string dir = argv[1];
  auto write = [&](const std::string &name, const bmp::File &file, size_t keep = SIZE_MAX) {
    bmp::writeFile(dir + "/" + name + ".bmp", bmp::encode(file, keep));
  };
  for (int width = 1; width <= 4; ++width) write("width" + std::to_string(width), bmp::standardFile(width, 2));
  write("width16", bmp::standardFile(16, 3));
  write("width17", bmp::standardFile(17, 2));
  write("signature_xy", changed(bmp::standardFile(2, 2), [](bmp::File &f) { f.header.signature[0] = 'X'; f.header.signature[1] = 'Y'; }));
  write("signature_zero_byte", changed(bmp::standardFile(1, 1), [](bmp::File &f) { f.header.signature[0] = '\0'; }));
  write("palette_8bit", changed(bmp::standardFile(4, 2), [](bmp::File &f) {
          f.header.bitsPerPixel = 8;
          f.gap.assign(1024, 0x40);
          f.pixels.assign(8, 3);
        }));
  write("truecolour_32bit", changed(bmp::standardFile(2, 2), [](bmp::File &f) {
          f.header.bitsPerPixel = 32;
          f.pixels.assign(16, 0x80);
        }));
  write("info_header_108", changed(bmp::standardFile(3, 2), [](bmp::File &f) {
          f.header.infoHeaderSize = 108;
          f.gap.assign(68, 0);
        }));
  write("info_header_124", changed(bmp::standardFile(5, 3), [](bmp::File &f) {
          f.header.infoHeaderSize = 124;
          f.gap.assign(84, 0);
        }));
  write("colour_table", changed(bmp::standardFile(2, 2), [](bmp::File &f) { f.gap.assign(8, 0x11); }));
  write("offset_below_header", changed(bmp::standardFile(3, 2), [](bmp::File &f) { f.header.dataOffset = 20; }));
  write("offset_past_end", changed(bmp::standardFile(3, 2), [](bmp::File &f) { f.header.dataOffset = 100000; }));
  write("cut_in_header", bmp::standardFile(2, 2), 20);
  write("cut_after_bits", bmp::standardFile(2, 2), 30);
  write("cut_in_pixels", bmp::standardFile(3, 2), 62);
  write("zero_width", bmp::standardFile(0, 3));
  write("zero_height", bmp::standardFile(4, 0));
  write("negative_height", bmp::sizesOnly(2, -256));
  write("both_negative", bmp::sizesOnly(-2, -2));
  write("product_wraps_32bit", bmp::sizesOnly(65536, 65536));
  write("widest_row", bmp::sizesOnly(INT32_MAX, 1));
  write("wide_row_cut", bmp::standardFile(65537, 1), 120);       // rows wider than a read block
  write("many_blocks_cut", bmp::standardFile(101, 700), 4000);   // narrow padded rows, many blocks
  write("unpadded_cut", bmp::standardFile(256, 300), 3000);
  write("empty", bmp::File{}, 0);
  return 0;
}
