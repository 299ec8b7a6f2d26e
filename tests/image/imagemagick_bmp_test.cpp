// A picture of the user's own, made into a texture file the way the README tells:
// `convert photo.jpg -type truecolor BMP3:zorv.bmp`. ImageMagick's own reading of the BMP
// it wrote is the reference the reader must match pixel for pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "image/bmp_image.h"
#include "bmp_writer.h"
#include "test_files.h"

namespace {

struct Photo {
  const char *name;
  const char *makePhoto;  // ImageMagick arguments that draw the photo
  int width, height;
};

void PrintTo(const Photo &c, std::ostream *os) { *os << c.name; }

// An odd width, so that every row of the BMP carries padding; a grey photo, which
// ImageMagick would store as an 8-bit palette without -type truecolor.
const Photo kPhotos[] = {
    {"Colour", "-seed 7 -size 37x23 plasma:", 37, 23},
    {"Grey", "-size 30x17 gradient:black-white", 30, 17},
};

bool run(const std::string &command) { return std::system((command + " 2>&1").c_str()) == 0; }

class ImageMagickBmp : public ::testing::TestWithParam<Photo> {};

TEST_P(ImageMagickBmp, LoadsAsImageMagickReadsIt) {
  const Photo &photo = GetParam();
  e2e::TempFolder dir{"image-test", e2e::TempFolder::inMemory};
  const std::string jpg = dir.file("photo.jpg"), bmp = dir.file("zorv.bmp");
  const std::string reference = dir.file("reference.rgb");
  ASSERT_TRUE(run("convert " + std::string(photo.makePhoto) + " '" + jpg + "'"));
  ASSERT_TRUE(run("convert '" + jpg + "' -type truecolor 'BMP3:" + bmp + "'"));
  ASSERT_TRUE(run("convert '" + bmp + "' -depth 8 'rgb:" + reference + "'"));

  BmpImage record;
  bool loaded = false;
  const std::string out = captureStdout([&] { loaded = record.loadBmp(bmp.c_str()); });
  ASSERT_TRUE(loaded) << out;
  EXPECT_EQ(out, "Cabecalho:BM\nheadersize:40  rows=" + std::to_string(photo.height) +
                     "  cols=" + std::to_string(photo.width) + "\n");
  ASSERT_EQ(record.rows, photo.height);
  ASSERT_EQ(record.cols, photo.width);

  // ImageMagick gives the top row first; the record keeps the file's bottom row first.
  const std::vector<uint8_t> expected = bmp::readFile(reference).value_or(bmp::Bytes{});
  const size_t row = size_t{3} * photo.width;
  ASSERT_EQ(expected.size(), row * photo.height);
  for (int y = 0; y < photo.height; ++y) {
    const std::vector<uint8_t> got(record.pixels + row * y, record.pixels + row * (y + 1));
    const std::vector<uint8_t> want(expected.begin() + row * (photo.height - 1 - y),
                                    expected.begin() + row * (photo.height - y));
    ASSERT_EQ(got, want) << "record row " << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Photos, ImageMagickBmp, ::testing::ValuesIn(kPhotos),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
