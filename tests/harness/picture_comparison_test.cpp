// The one picture comparison on real PNG files: what a failure reports and leaves, that a match
// leaves nothing, and the callers' kinds of tolerance.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "picture_comparison.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using pictures::Image;

// None of the pictures compared pixel by pixel against this colour contains it, so finding it in
// the difference picture means a mark.
constexpr Image::Pixel kMagenta{255, 0, 255};

// A picture of one colour, `width` × `height`.
Image plain(int width, int height, Image::Pixel colour) {
  // The bytes start empty and grow by three for each pixel, to width × height × 3.
  Image image{width, height, {}};
  for (int i = 0; i < width * height; ++i)
    image.rgb.insert(image.rgb.end(), {colour.r, colour.g, colour.b});
  return image;
}

void paint(Image &image, int x, int y, Image::Pixel colour) {
  // Rows follow one another without padding: in a picture 5 wide, x 3, y 1 starts at byte 3 * (1 *
  // 5 + 3) = 24. The point must lie inside the picture, as nothing here checks it.
  uint8_t *p = &image.rgb[3 * (static_cast<size_t>(y) * image.width + x)];
  p[0] = colour.r, p[1] = colour.g, p[2] = colour.b;
}

bool same(Image::Pixel a, Image::Pixel b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// Gives each test a folder of its own. The tests pass compare the subfolder "left", which the
// fixture names but doesn't create, so its existence shows that a comparison left something.
class PictureComparison : public ::testing::Test {
protected:
  // The picture as written to a PNG file of the test's own and read back.
  Image throughFile(const Image &image, const std::string &name) {
    const std::string path = files.file(name);
    // EXPECT rather than ASSERT, since GoogleTest's fatal checks can't be used in a function that
    // returns a value.
    EXPECT_TRUE(pictures::writePng(image, path));
    const std::optional<Image> read = pictures::readPng(path);
    EXPECT_TRUE(read) << path;
    // An unreadable file gives an empty picture, so the test carries on with its failure already
    // recorded.
    return read.value_or(Image{});
  }
  std::string leftIn() const { return files.file("left"); }
  bool left(const std::string &name) const { return fs::exists(leftIn() + "/" + name); }

  e2e::TempFolder files{"picture-comparison"};
};

TEST_F(PictureComparison, AFailureNamesTheFirstDifferingPixelAndLeavesThreePictures) {
  Image expected = plain(5, 4, {10, 20, 30});
  Image seen = expected;
  // Two pixels that tell the scan order apart: (3, 1) comes first row by row, (1, 2) would come
  // first column by column. The first differs by only 1 in one channel, which the default
  // tolerance must still count.
  paint(seen, 3, 1, {10, 21, 30});
  paint(seen, 1, 2, {200, 20, 30});
  expected = throughFile(expected, "expected.png");
  seen = throughFile(seen, "seen.png");

  const pictures::Comparison c =
      pictures::compare(expected, seen, {}, {"scene", "linux", "tested"}, leftIn());
  EXPECT_FALSE(c.matches);
  EXPECT_EQ(c.differing, 2);
  EXPECT_EQ(c.pixels, 20);
  // The first name starts each file's name and the other two label the sides, both in the report
  // and in the files.
  for (const std::string &part : std::vector<std::string>{
           "2 of 20 pixels differ (0 may)",
           "the first at x 3, y 1: linux (10, 20, 30), tested (10, 21, 30)",
           "left in " + leftIn() + "/: scene-linux.png scene-tested.png scene-difference.png"})
    EXPECT_NE(c.report.find(part), std::string::npos) << "no \"" << part << "\" in " << c.report;

  const std::optional<Image> linuxSide = pictures::readPng(leftIn() + "/scene-linux.png"),
                             tested = pictures::readPng(leftIn() + "/scene-tested.png"),
                             marked = pictures::readPng(leftIn() + "/scene-difference.png");
  ASSERT_TRUE(linuxSide && tested && marked);
  EXPECT_EQ(linuxSide->rgb, expected.rgb);
  EXPECT_EQ(tested->rgb, seen.rgb);
  ASSERT_EQ(marked->width, 5);
  ASSERT_EQ(marked->height, 4);
  // Checks all 20 pixels, so a mark in a wrong place fails as surely as a missing one.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(same(marked->at(x, y), kMagenta), (x == 3 && y == 1) || (x == 1 && y == 2))
          << "at x " << x << ", y " << y;
}

TEST_F(PictureComparison, EqualPicturesPassAndLeaveNothing) {
  const Image picture = throughFile(plain(3, 2, {1, 2, 3}), "picture.png");
  const pictures::Comparison c =
      pictures::compare(picture, picture, {}, {"scene", "a", "b"}, leftIn());
  EXPECT_TRUE(c.matches);
  EXPECT_EQ(c.report, "");
  // Not even the folder may appear when there was no failure.
  EXPECT_FALSE(fs::exists(leftIn()));
}

// A comparison that passes takes away what its earlier failure left, which would otherwise
// read as this run's.
TEST_F(PictureComparison, AMatchRemovesWhatAnEarlierFailureLeft) {
  const Image picture = throughFile(plain(3, 2, {1, 2, 3}), "picture.png");
  Image changed = picture;
  paint(changed, 0, 0, {9, 9, 9});
  // The failure and its three files are asserted first, because their absence later proves nothing
  // unless they were there.
  ASSERT_FALSE(pictures::compare(picture, changed, {}, {"scene", "a", "b"}, leftIn()).matches);
  ASSERT_TRUE(left("scene-a.png") && left("scene-b.png") && left("scene-difference.png"));
  // Stands for another check's file in the same folder: a match may remove only the files under
  // its own names, not empty the folder.
  fs::copy_file(files.file("picture.png"), leftIn() + "/another-check.png");

  EXPECT_TRUE(pictures::compare(picture, picture, {}, {"scene", "a", "b"}, leftIn()).matches);
  EXPECT_FALSE(left("scene-a.png") || left("scene-b.png") || left("scene-difference.png"));
  EXPECT_TRUE(left("another-check.png"));
}

TEST_F(PictureComparison, PicturesOfTwoSizesFailAndLeaveBoth) {
  const Image wide = plain(4, 3, {0, 0, 0}), narrow = plain(3, 3, {0, 0, 0});
  // The tolerance would let through any difference in the 12 pixels, so only the sizes can make
  // this fail.
  const pictures::Comparison c = pictures::compare(
      wide, narrow, {255, pictures::Measure::summed, 100}, {"scene", "wide", "narrow"}, leftIn());
  EXPECT_FALSE(c.matches);
  EXPECT_NE(c.report.find("the pictures differ in size, wide 4 x 3 and narrow 3 x 3"),
            std::string::npos)
      << c.report;
  EXPECT_TRUE(left("scene-wide.png") && left("scene-narrow.png"));
  // Pictures of different sizes have no pixel-by-pixel difference to draw.
  EXPECT_FALSE(left("scene-difference.png"));
}

// Each caller's tolerance: a channel's move (the pages, the end-to-end tests), the channels'
// moves summed (the storm), and a number of pixels that may differ.
TEST_F(PictureComparison, HoldsEachKindOfTolerance) {
  // Moves are from the base (10, 20, 30), and a move equal to the limit still passes. (2, 12, 38)
  // moves each channel by 8, two down and one up: the largest is 8, within 8, but the sum is 24,
  // over 23. The last two rows allow no distance and vary only how many pixels may differ.
  const struct {
    Image::Pixel moved;
    int movedPixels;
    pictures::Tolerance tolerance;
    bool matches;
  } cases[] = {
      {{18, 20, 30}, 1, {8, pictures::Measure::largestChannel, 0}, true},
      {{19, 20, 30}, 1, {8, pictures::Measure::largestChannel, 0}, false},
      {{2, 12, 38}, 1, {8, pictures::Measure::largestChannel, 0}, true},
      {{2, 12, 38}, 1, {23, pictures::Measure::summed, 0}, false},
      {{18, 28, 38}, 1, {24, pictures::Measure::summed, 0}, true},
      {{18, 28, 39}, 1, {24, pictures::Measure::summed, 0}, false},
      {{11, 20, 30}, 3, {0, pictures::Measure::largestChannel, 3}, true},
      {{11, 20, 30}, 3, {0, pictures::Measure::largestChannel, 2}, false},
  };
  const Image base = plain(4, 4, {10, 20, 30});
  for (const auto &c : cases) {
    Image moved = base;
    // Paints along row 2 from x 0, so a case can move at most the picture's 4 columns.
    for (int i = 0; i < c.movedPixels; ++i) paint(moved, i, 2, c.moved);
    const pictures::Comparison result =
        pictures::compare(base, moved, c.tolerance, {"case", "base", "moved"}, leftIn());
    EXPECT_EQ(result.matches, c.matches)
        << "moved to (" << int{c.moved.r} << ", " << int{c.moved.g} << ", " << int{c.moved.b}
        << ") in " << c.movedPixels << " pixels, within " << c.tolerance.distance << ": "
        << result.report;
    // A pixel within the distance doesn't count as differing, so a match with no pixels allowed
    // reports 0. With 3 allowed and 3 moved by 1 over a distance of 0, the match still reports 3.
    EXPECT_EQ(result.differing, c.matches && c.tolerance.pixels == 0 ? 0 : c.movedPixels);
  }
}

// The part a check compares: the scene above the panel, the middle of a wider window.
TEST(PictureCrop, TakesTheRectangleAndNoMoreThanThePictureHas) {
  Image picture = plain(6, 4, {0, 0, 0});
  paint(picture, 2, 1, {7, 7, 7});
  // The painted pixel at (2, 1) is the crop's corner, so it must turn up at (0, 0); a crop that
  // mixed up x and y would miss it.
  const Image middle = pictures::crop(picture, 2, 1, 2, 2);
  ASSERT_EQ(middle.width, 2);
  ASSERT_EQ(middle.height, 2);
  EXPECT_TRUE(same(middle.at(0, 0), {7, 7, 7}));
  EXPECT_TRUE(same(middle.at(1, 1), {0, 0, 0}));
  // From (4, 3) a 6 × 4 picture has only 6 - 4 = 2 columns and 4 - 3 = 1 row left, so the 10 × 10
  // asked for shrinks to 2 × 1, which is 6 bytes.
  const Image past = pictures::crop(picture, 4, 3, 10, 10);
  EXPECT_EQ(past.width, 2);
  EXPECT_EQ(past.height, 1);
  EXPECT_EQ(past.rgb.size(), 6u);
}

}  // namespace
