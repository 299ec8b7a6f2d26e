// The vector swap against the plain one, for every count that mixes groups of 32 and 16 and
// every start address within a vector; and the copying swap, whose groups of 64 read past
// the group they write, for counts around its group edges.
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "image/bgr_swap.h"

namespace {

std::vector<uint8_t> patterned(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
  return bytes;
}

}  // namespace

TEST(SwapRedAndBlue, SameAsPixelByPixel) {
  for (size_t offset = 0; offset < 16; ++offset)
    for (size_t count = 0; count <= 100; ++count) {
      std::vector<uint8_t> bytes = patterned(offset + 3 * count + 16);
      std::vector<uint8_t> expected = bytes;
      for (size_t i = 0; i < count; ++i)
        std::swap(expected[offset + 3 * i], expected[offset + 3 * i + 2]);
      swapRedAndBlue(bytes.data() + offset, count);
      ASSERT_EQ(bytes, expected) << "offset " << offset << ", " << count << " pixels";
    }
}

// The source ends right after its last pixel, so a read past it shows under AddressSanitizer;
// the bytes around the output must stay as they were.
TEST(SwapRedAndBlue, CopyWritesOnlyItsPixels) {
  for (size_t offset : {0, 1, 31, 63})
    for (size_t count = 0; count <= 400; ++count) {
      const std::vector<uint8_t> source = patterned(3 * count);
      std::vector<uint8_t> out(offset + 3 * count + 64, 0xA5), expected = out;
      for (size_t i = 0; i < count; ++i) {
        expected[offset + 3 * i] = source[3 * i + 2];
        expected[offset + 3 * i + 1] = source[3 * i + 1];
        expected[offset + 3 * i + 2] = source[3 * i];
      }
      copySwappingRedAndBlue(out.data() + offset, source.data(), count);
      ASSERT_EQ(out, expected) << "offset " << offset << ", " << count << " pixels";
    }
}
