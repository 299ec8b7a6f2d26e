// The reader reads its pixel area in blocks. Here it is held against a model that reads the
// file one byte at a time, each byte past the end being 0xFF, on many cut-short and odd files:
// result, record and text must match exactly.
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "bmp_model.h"
#include "bmp_writer.h"
#include "image/bmp_image.h"
#include "record_outcome.h"
#include "test_files.h"

namespace {

using bmp::Bytes;

using bmp::Outcome;

Outcome readerOutcome(const Bytes &file, const Outcome &before) {
  // One for the thousands of files, each written over the last.
  static const e2e::TempFolder dir{"image-test", e2e::TempFolder::inMemory};
  const std::string path = dir.file("model.bmp");
  bmp::writeFile(path, file);
  BmpImage record;
  record.rows = before.rows;
  record.cols = before.cols;
  record.pixels = new uint8_t[before.pixels.size()];
  std::memcpy(record.pixels, before.pixels.data(), before.pixels.size());

  bool result = false;
  std::string text = captureStdout([&] { result = record.loadBmp(path.c_str()); });
  return bmp::outcomeOf(record, result, std::move(text));
}

void expectSameAsModel(const Bytes &file, const std::string &label) {
  const Outcome before{false, 1, 2, true, {9, 8, 7, 6, 5, 4}, ""};
  const Outcome expected = bmp::modelLoad(file, before);
  const Outcome actual = readerOutcome(file, before);
  SCOPED_TRACE(label + ", " + std::to_string(file.size()) + " bytes");
  EXPECT_EQ(actual.result, expected.result);
  EXPECT_EQ(actual.text, expected.text);
  EXPECT_EQ(actual.rows, expected.rows);
  EXPECT_EQ(actual.cols, expected.cols);
  EXPECT_EQ(actual.hasBuffer, expected.hasBuffer);
  EXPECT_TRUE(actual.pixels == expected.pixels) << "pixel buffers differ";
}

// Every cut of the file, from empty to whole, and one with bytes after the last row.
void expectEveryCutSameAsModel(const bmp::File &file, const std::string &label) {
  const Bytes whole = bmp::encode(file);
  for (size_t keep = 0; keep <= whole.size(); ++keep)
    expectSameAsModel(Bytes(whole.begin(), whole.begin() + keep), label);
  Bytes longer = whole;
  longer.insert(longer.end(), {1, 2, 3, 4, 5, 6, 7});
  expectSameAsModel(longer, label + " with trailing bytes");
}

bmp::File withOffset(bmp::File file, uint32_t offset, size_t gap) {
  file.header.dataOffset = offset;
  file.gap.assign(gap, 0x5A);
  return file;
}

TEST(BmpModel, SmallFilesCutAnywhere) {
  for (int width = 0; width <= 5; ++width)
    for (int height = 0; height <= 3; ++height)
      expectEveryCutSameAsModel(bmp::standardFile(width, height),
                                std::to_string(width) + "x" + std::to_string(height));
}

TEST(BmpModel, DataOffsetsCutAnywhere) {
  const bmp::File base = bmp::standardFile(3, 2);
  for (uint32_t offset : {1u, 20u, 53u, 54u, 55u, 57u, 122u, 138u, 200u, 0xFFFFFFFFu})
    for (size_t gap : {0, 1, 3, 68, 84})
      expectEveryCutSameAsModel(withOffset(base, offset, gap),
                                "offset " + std::to_string(offset) + " gap " + std::to_string(gap));
}

TEST(BmpModel, OddHeaders) {
  for (uint16_t bits : {0, 1, 8, 16, 23, 25, 32, 24 + 256, 0xFFFF}) {
    bmp::File file = bmp::standardFile(2, 2);
    file.header.bitsPerPixel = bits;
    expectSameAsModel(bmp::encode(file), "bits " + std::to_string(bits));
  }
  for (int32_t height : {-1, -256, INT32_MIN})
    for (int32_t width : {-1, 0, 1, 7, INT32_MAX}) {
      bmp::File file;
      file.header.width = width;
      file.header.height = height;
      expectSameAsModel(bmp::encode(file), std::to_string(width) + "x" + std::to_string(height));
      file.header.width = height;
      file.header.height = width;
      expectSameAsModel(bmp::encode(file), std::to_string(height) + "x" + std::to_string(width));
    }
}

// The reader takes the pixel area in blocks of 192 KiB; narrow padded rows go many to a
// block: cut at, before and after block edges.
constexpr size_t kReaderBlock = 3 << 16;

TEST(BmpModel, ManyBlocksOfPaddedRows) {
  const int width = 101, height = 2200;  // 304-byte rows in the file, 3 blocks and a part
  const Bytes whole = bmp::encode(bmp::standardFile(width, height));
  const size_t rowBytes = 3 * width + width % 4, perBlock = kReaderBlock / rowBytes * rowBytes;
  std::vector<size_t> cuts = {54, 55, 54 + 302, 54 + 303, 54 + 304, whole.size() - 1, whole.size()};
  for (size_t block = 1; block <= 3; ++block)
    for (long delta : {-305L, -1L, 0L, 1L, 2L, 303L}) cuts.push_back(54 + block * perBlock + delta);
  for (size_t keep : cuts) expectSameAsModel(Bytes(whole.begin(), whole.begin() + keep), "blocks");
}

// Rows wider than a block are read one at a time, then their padding.
TEST(BmpModel, WidePaddedRows) {
  const int width = 65537, height = 3;  // 196611 bytes of pixels and 1 of padding per row
  const Bytes whole = bmp::encode(bmp::standardFile(width, height));
  const size_t cols = width, rowBytes = 3 * cols + cols % 4;
  for (size_t row = 0; row < height; ++row)
    for (size_t within : std::initializer_list<size_t>{0, 1, 3 * cols - 1, 3 * cols, rowBytes - 1})
      expectSameAsModel(Bytes(whole.begin(), whole.begin() + 54 + row * rowBytes + within), "wide");
  expectSameAsModel(whole, "wide whole");
}

// Rows without padding are read block by block straight into the buffer.
TEST(BmpModel, UnpaddedRowsCut) {
  const Bytes whole = bmp::encode(bmp::standardFile(256, 300));  // 230400 bytes: 2 blocks
  for (size_t keep : std::initializer_list<size_t>{
           54, 55, 56, 57, 54 + 768 * 10 + 2, 54 + kReaderBlock - 1, 54 + kReaderBlock,
           54 + kReaderBlock + 1, whole.size() - 1, whole.size()})
    expectSameAsModel(Bytes(whole.begin(), whole.begin() + keep), "unpadded");
}

}  // namespace

namespace {

// Pixel areas of a few MiB, each many blocks: cut near their start, at block edges, inside a
// pixel and at their end, in each of the three row layouts.
TEST(BmpModel, LargeAreasCut) {
  struct Layout {
    int width, height;
    const char *label;
  };
  for (const Layout &layout : {Layout{1024, 700, "unpadded"}, Layout{1023, 700, "padded"},
                               Layout{65537, 11, "wide padded"}}) {
    const Bytes whole = bmp::encode(bmp::standardFile(layout.width, layout.height));
    for (size_t keep : {size_t{54}, size_t{55}, 54 + kReaderBlock - 1, 54 + kReaderBlock + 1,
                        whole.size() / 2 + 1, whole.size() - 4, whole.size() - 1, whole.size()})
      expectSameAsModel(Bytes(whole.begin(), whole.begin() + keep), layout.label);
  }
}

// A buffer of 32 MiB or more is mapped on its own, on a huge-page boundary where the system
// has huge pages; loads into one record go from such buffers to heap ones and back.
TEST(BmpModel, LargeBuffersReloaded) {
  const e2e::TempFolder dir{"image-test", e2e::TempFolder::inMemory};
  const std::string large = dir.file("large.bmp"), small = dir.file("small.bmp");
  const Bytes largeBytes = bmp::encode(bmp::standardFile(4096, 2731));  // 33.6 MB of pixels
  const Bytes smallBytes = bmp::encode(bmp::standardFile(5, 3));
  bmp::writeFile(large, largeBytes);
  bmp::writeFile(small, smallBytes);
  BmpImage record;
  Outcome before;
  for (const std::string *path : {&large, &large, &small, &large}) {
    const Outcome expected = bmp::modelLoad(path == &large ? largeBytes : smallBytes, before);
    bool result = false;
    std::string text = captureStdout([&] { result = record.loadBmp(path->c_str()); });
    const Outcome actual = bmp::outcomeOf(record, result, std::move(text));
    ASSERT_TRUE(actual.result);
    EXPECT_EQ(actual.text, expected.text);
    EXPECT_EQ(actual.rows, expected.rows);
    EXPECT_TRUE(actual.pixels == expected.pixels) << "pixel buffers differ after loading " << *path;
#ifdef __linux__
    if (path == &large) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(record.pixels) % (uintptr_t{1} << 21), 0u);
    }
#endif
    before = actual;
    before.text.clear();  // the model carries the text on; each load is checked on its own
  }
}

}  // namespace
