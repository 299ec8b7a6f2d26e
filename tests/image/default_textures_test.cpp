// The default textures that the build makes for the viewer: 24-bit, power-of-two sizes, two
// different pictures, and each upright: dark at the bottom row, light at the top, with white
// arrows whose heads point to the top.
#include <gtest/gtest.h>

#include "image/bmp_image.h"
#include "test_files.h"

namespace {

struct Picture {
  int width, height;
  std::vector<uint8_t> rgb;
  const uint8_t *at(int x, int y) const { return &rgb[3 * (size_t(y) * width + x)]; }
  bool white(int x, int y) const {
    return at(x, y)[0] == 255 && at(x, y)[1] == 255 && at(x, y)[2] == 255;
  }
  int brightness(int x, int y) const { return at(x, y)[0] + at(x, y)[1] + at(x, y)[2]; }
};

Picture load(const char *name) {
  BmpImage record;
  const std::string path = std::string(VIEWER_RUN_DIR) + "/" + name;
  bool loaded = false;
  captureStdout([&] { loaded = record.loadBmp(path.c_str()); });
  EXPECT_TRUE(loaded) << path;
  if (!loaded) return {0, 0, {}};
  return {
      record.cols, record.rows,
      std::vector<uint8_t>(record.pixels, record.pixels + size_t{3} * record.rows * record.cols)};
}

bool powerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

class DefaultTexture : public ::testing::TestWithParam<const char *> {};

TEST_P(DefaultTexture, PowerOfTwoSizes) {
  const Picture picture = load(GetParam());
  EXPECT_TRUE(powerOfTwo(picture.width)) << picture.width;
  EXPECT_TRUE(powerOfTwo(picture.height)) << picture.height;
}

// Column 0 lies beside every arrow: its colour gets steadily lighter from row 0 upwards.
TEST_P(DefaultTexture, LightensFromBottomRowToTop) {
  const Picture picture = load(GetParam());
  ASSERT_GT(picture.height, 1);
  for (int y = 1; y < picture.height; ++y)
    ASSERT_GE(picture.brightness(0, y), picture.brightness(0, y - 1)) << "row " << y;
  EXPECT_GT(picture.brightness(0, picture.height - 1), picture.brightness(0, 0) + 200);
}

// Across the first arrow, the white runs are narrow in the shaft and widest at the foot of
// the head, then narrow to the tip: the widest row lies above the shaft and below the tip.
TEST_P(DefaultTexture, ArrowPointsToTopRow) {
  const Picture picture = load(GetParam());
  std::vector<int> whiteInRow(picture.height, 0);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) whiteInRow[y] += picture.white(x, y);
  int lowest = -1, highest = -1, widest = 0;
  for (int y = 0; y < picture.height; ++y) {
    if (whiteInRow[y] == 0) continue;
    if (lowest < 0) lowest = y;
    highest = y;
    if (whiteInRow[y] > whiteInRow[widest]) widest = y;
  }
  ASSERT_GE(lowest, 0) << "no arrow";
  EXPECT_GT(widest - lowest, highest - widest) << "the head is not at the top";
  EXPECT_LT(whiteInRow[lowest], whiteInRow[widest] / 2);
  EXPECT_LT(whiteInRow[highest], whiteInRow[widest] / 2);
  for (int y = widest + 1; y <= highest; ++y) EXPECT_LE(whiteInRow[y], whiteInRow[y - 1]);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DefaultTexture, ::testing::Values("zorv.bmp", "mandril.bmp"), [](const auto &info) {
      return std::string(info.param).substr(0, std::string(info.param).find('.'));
    });

TEST(DefaultTextures, AreDifferentPictures) {
  const Picture zorv = load("zorv.bmp"), mandril = load("mandril.bmp");
  EXPECT_TRUE(zorv.width != mandril.width || zorv.height != mandril.height ||
              zorv.rgb != mandril.rgb);
  // Warm against cool: the bottom row of one is red, of the other blue.
  EXPECT_GT(zorv.at(0, 0)[0], zorv.at(0, 0)[2] + 100);
  EXPECT_GT(mandril.at(0, 0)[2], mandril.at(0, 0)[0] + 100);
}

}  // namespace
