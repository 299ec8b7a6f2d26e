// The vector swap against the plain one, for every count that mixes groups of 32 and 16 and
// every start address within a vector.
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "image/bgr_swap.h"

TEST(SwapRedAndBlue, SameAsPixelByPixel) {
  for (size_t offset = 0; offset < 16; ++offset)
    for (size_t count = 0; count <= 100; ++count) {
      std::vector<uint8_t> bytes(offset + 3 * count + 16);
      for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
      std::vector<uint8_t> expected = bytes;
      for (size_t i = 0; i < count; ++i) std::swap(expected[offset + 3 * i], expected[offset + 3 * i + 2]);
      swapRedAndBlue(bytes.data() + offset, count);
      ASSERT_EQ(bytes, expected) << "offset " << offset << ", " << count << " pixels";
    }
}
