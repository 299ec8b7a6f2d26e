/*
 * Builds the table of BMP files that the reader's checks and the fuzzer's seed corpus share. Small
 * helpers turn a plain file into a variant by altering its header, gap or pixels, and makeList
 * gathers the results, with a cut length where a file ends early. namedFiles hands out that one
 * table, and namedFile searches it.
 */
#include "bmp_cases.h"

#include <stdexcept>

namespace bmp {
namespace {

// Takes the file by value, so the change lands on a copy. `change` is a plain function pointer: a
// lambda passed here cannot capture.
File withHeader(File file, void (*change)(Header &)) {
  change(file.header);
  return file;
}

// For a larger header, gapBytes is what it adds to the standard 40 bytes: 108 - 40 = 68, 124 - 40
// = 84.
File withGap(File file, uint32_t infoHeaderSize, size_t gapBytes, uint8_t filler) {
  file.header.infoHeaderSize = infoHeaderSize;
  file.gap.assign(gapBytes, filler);
  return file;
}

File paletteFile() {
  File file = sizesOnly(4, 2);
  file.header.bitsPerPixel = 8;
  // 256 palette entries of 4 bytes each.
  file.gap.assign(1024, 0x40);
  // One byte per pixel: 4 x 2 = 8, and a 4-byte row needs no padding.
  file.pixels.assign(8, 3);
  return file;
}

File trueColourFile() {
  File file = sizesOnly(2, 2);
  file.header.bitsPerPixel = 32;
  file.pixels.assign(16, 0x80);
  return file;
}

// Names become file names in the corpus, so each must be unique. A third value is the cut length:
// 30 keeps the header just through its bits-per-pixel field, so 24 survives, while 54 + 8 ends
// inside the first row's third pixel. In the last case 3 x 715827883 = 2147483649 bytes, more than
// a signed 32-bit size holds.
std::vector<NamedFile> makeList() {
  return {
      // Widths 1 to 4 need 1, 2, 3 and 0 padding bytes per row.
      {"width1", standardFile(1, 2)},
      {"width1_three_rows", standardFile(1, 3)},
      {"width2", standardFile(2, 2)},
      {"width3", standardFile(3, 2)},
      {"width4", standardFile(4, 2)},
      {"width4_three_rows", standardFile(4, 3)},
      {"width5", standardFile(5, 2)},
      {"width16", standardFile(16, 3)},
      {"width17", standardFile(17, 2)},
      {"signature_xy", withHeader(standardFile(2, 2),
                                  [](Header &h) {
                                    // The model prints the signature without checking it, so this
                                    // file still loads there.
                                    h.signature[0] = 'X';
                                    h.signature[1] = 'Y';
                                  })},
      {"signature_xy_one_row", withHeader(standardFile(2, 1),
                                          [](Header &h) {
                                            h.signature[0] = 'X';
                                            h.signature[1] = 'Y';
                                          })},
      {"signature_zero_byte",
       withHeader(standardFile(1, 1), [](Header &h) { h.signature[0] = '\0'; })},
      {"compression_1", withHeader(standardFile(2, 2), [](Header &h) { h.compression = 1; })},
      {"palette_8bit", paletteFile()},
      {"truecolour_32bit", trueColourFile()},
      // Pixels that start past the 54-byte header, at the header's data offset.
      {"info_header_108", withGap(standardFile(3, 2), 108, 68, 0)},
      {"info_header_124", withGap(standardFile(5, 3), 124, 84, 0)},
      {"colour_table", withGap(standardFile(2, 2), 40, 8, 0x11)},
      {"offset_below_header", withHeader(standardFile(3, 2), [](Header &h) { h.dataOffset = 20; })},
      {"offset_past_end", withHeader(standardFile(3, 2), [](Header &h) { h.dataOffset = 100000; })},
      // Cut short: bytes past the end read as 0xFF.
      {"empty", File{}, 0},
      {"cut_in_header", standardFile(2, 2), 20},
      {"cut_after_bits", standardFile(2, 2), 30},
      {"cut_in_pixels", standardFile(3, 2), 54 + 8},
      {"wide_row_cut", standardFile(65537, 1), 120},      // rows wider than a read block
      {"many_blocks_cut", standardFile(101, 700), 4000},  // narrow padded rows, many blocks
      {"unpadded_cut", standardFile(256, 300), 3000},
      {"zero_width", standardFile(0, 3)},
      {"zero_height", standardFile(4, 0)},
      // Sizes no buffer can have.
      {"negative_height", sizesOnly(2, -256)},
      {"negative_width", sizesOnly(-3, 2)},
      {"both_negative", sizesOnly(-2, -2)},
      {"product_wraps_32bit", sizesOnly(65536, 65536)},  // to 0
      {"product_wraps_32bit_not_to_0", sizesOnly(46341, 46341)},
      {"widest_row", sizesOnly(INT32_MAX, 1)},
      {"largest_sizes", sizesOnly(INT32_MAX, INT32_MAX)},
      {"one_byte_over_2gib", sizesOnly(715827883, 1)},
  };
}

}  // namespace

const std::vector<NamedFile> &namedFiles() {
  // Built on the first call and kept, so references into it stay valid until the program ends.
  static const std::vector<NamedFile> list = makeList();
  return list;
}

const NamedFile &namedFile(const std::string &name) {
  for (const NamedFile &file : namedFiles())
    if (name == file.name) return file;
  throw std::out_of_range("no BMP file named " + name);
}

}  // namespace bmp
