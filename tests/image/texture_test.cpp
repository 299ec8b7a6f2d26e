// makeTexture and the scene's start-up texture set in a real GL context (a GLUT window on the
// test's own X server): what each texture object holds is read back with glGetTexImage.
#include <GL/freeglut.h>

#include <cstring>

#include <gtest/gtest.h>

#include "app/shared_state.h"
#include "bmp_writer.h"
#include "image/bmp_image.h"
#include "image/scene_textures.h"
#include "test_files.h"

namespace {

using bmp::Bytes;

class TextureTest : public ::testing::Test {
protected:
  // One window for the whole binary; every suite derived from this one shares it.
  static void SetUpTestSuite() {
    static bool windowMade = false;
    if (windowMade) return;
    windowMade = true;
    int argc = 1;
    char name[] = "texture_test";
    char *argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(64, 64);
    glutCreateWindow("texture_test");
  }

  void SetUp() override { ASSERT_EQ(glGetError(), GLenum{GL_NO_ERROR}); }
};

struct TextureState {
  GLint width = -1, height = -1;
  Bytes rgb;
};

TextureState textureImage(GLuint name) {
  glBindTexture(GL_TEXTURE_2D, name);
  TextureState state;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &state.width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &state.height);
  state.rgb.resize(size_t{3} * state.width * state.height);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (!state.rgb.empty())
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, state.rgb.data());
  return state;
}

GLint boundTexture() {
  GLint name = -1;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
  return name;
}

void expectLinearFilters(GLuint name) {
  glBindTexture(GL_TEXTURE_2D, name);
  GLint mag = 0, min = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
  EXPECT_EQ(mag, GL_LINEAR);
  EXPECT_EQ(min, GL_LINEAR);
}

// A record holding testColour pixels of the given size, as a load would leave it.
void fill(BmpImage &record, int width, int height) {
  const Bytes rgb = bmp::bufferRows(width, height);
  delete[] record.pixels;
  record.rows = height;
  record.cols = width;
  record.pixels = new uint8_t[rgb.size()];
  std::memcpy(record.pixels, rgb.data(), rgb.size());
}

void empty(BmpImage &record) {
  delete[] record.pixels;
  record.pixels = nullptr;
  record.rows = record.cols = 0;
}

// glGetTexImage gives rows from t = 0 up, so equal bytes mean row 0 of the record is at t = 0.
TEST_F(TextureTest, TextureHoldsRecordWithRowZeroAtTZero) {
  BmpImage record;
  fill(record, 4, 2);
  record.makeTexture(7);
  EXPECT_EQ(boundTexture(), 7);
  expectLinearFilters(7);
  GLint alignment = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  EXPECT_EQ(alignment, 1);
  const TextureState texture = textureImage(7);
  EXPECT_EQ(texture.width, 4);
  EXPECT_EQ(texture.height, 2);
  EXPECT_EQ(texture.rgb, bmp::bufferRows(4, 2));
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

// Rows of 9 bytes: with the GL's default unpack alignment of 4 each row would start skewed.
TEST_F(TextureTest, ThreePixelWideImageHasNoSkew) {
  BmpImage record;
  fill(record, 3, 5);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  record.makeTexture(3);
  const TextureState texture = textureImage(3);
  EXPECT_EQ(texture.width, 3);
  EXPECT_EQ(texture.height, 5);
  EXPECT_EQ(texture.rgb, bmp::bufferRows(3, 5));
}

TEST_F(TextureTest, SecondCallWithSameNameReplacesImage) {
  BmpImage record;
  fill(record, 4, 4);
  record.makeTexture(5);
  fill(record, 2, 1);
  record.makeTexture(5);
  const TextureState texture = textureImage(5);
  EXPECT_EQ(texture.width, 2);
  EXPECT_EQ(texture.height, 1);
  EXPECT_EQ(texture.rgb, bmp::bufferRows(2, 1));
}

TEST_F(TextureTest, EmptyRecordGivesEmptyImage) {
  BmpImage record;
  record.makeTexture(4);
  EXPECT_EQ(boundTexture(), 4);
  expectLinearFilters(4);
  EXPECT_EQ(textureImage(4).width, 0);
}

// A load that failed at the allocation leaves sizes and no buffer: the GL gets the sizes
// with no data and sets aside an image of that size.
TEST_F(TextureTest, SizesWithoutBufferGiveImageOfThatSize) {
  BmpImage record;
  record.rows = 2;
  record.cols = 8;
  record.makeTexture(6);
  const TextureState texture = textureImage(6);
  EXPECT_EQ(texture.width, 8);
  EXPECT_EQ(texture.height, 2);
}

// Sizes the GL cannot take are never handed to it: no crash, the object bound with its
// filters set, and its previous image (or none) kept, as a refused upload leaves it.
TEST_F(TextureTest, SizeBeyondLimitsIsNotUploaded) {
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  const struct {
    int32_t cols, rows;
  } sizes[] = {{INT32_MAX, 1}, {1, INT32_MAX}, {largest + 1, 1},      {1, largest + 1},
               {-3, 2},        {2, -256},      {INT32_MIN, INT32_MIN}};
  for (const auto &size : sizes) {
    SCOPED_TRACE(std::to_string(size.cols) + " x " + std::to_string(size.rows));
    BmpImage record;
    record.makeTexture(8);  // a fresh name: no image
    fill(record, 2, 2);
    record.makeTexture(9);  // a name with an image
    empty(record);
    record.cols = size.cols;
    record.rows = size.rows;
    record.makeTexture(8);
    EXPECT_EQ(boundTexture(), 8);
    expectLinearFilters(8);
    EXPECT_EQ(textureImage(8).width, 0);
    record.makeTexture(9);
    EXPECT_EQ(boundTexture(), 9);
    const TextureState kept = textureImage(9);
    EXPECT_EQ(kept.width, 2);
    EXPECT_EQ(kept.rgb, bmp::bufferRows(2, 2));
    const GLuint used[] = {8, 9};
    glDeleteTextures(2, used);
  }
}

// The largest size the GL takes is still uploaded.
TEST_F(TextureTest, LargestSizeIsUploaded) {
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  BmpImage record;
  record.cols = largest;
  record.rows = 1;
  record.makeTexture(10);
  EXPECT_EQ(textureImage(10).width, largest);
}

// The four situations of the two image files in the working directory.
struct SceneFiles {
  const char *name;
  const char *zorv;  // "good", "8bit" or nullptr (missing)
  const char *mandril;
  int firstWidth;  // what texture 1 and texture 2 end up holding: 3 = zorv, 5 = mandril
  int secondWidth;
};

void PrintTo(const SceneFiles &c, std::ostream *os) { *os << c.name; }

class SceneTexturesTest : public TextureTest, public ::testing::WithParamInterface<SceneFiles> {};

// zorv.bmp is 3 × 2 and mandril.bmp 5 × 4, so each texture's size tells its source.
void writeSceneFile(const std::string &path, const char *kind, int width, int height) {
  if (!kind) return;
  bmp::File file = bmp::standardFile(width, height);
  if (std::string(kind) == "8bit") file.header.bitsPerPixel = 8;
  bmp::writeFile(path, bmp::encode(file));
}

TEST_P(SceneTexturesTest, TexturesHoldWhatTheRecordHeld) {
  const SceneFiles &c = GetParam();
  e2e::TempFolder dir{"image-test", e2e::TempFolder::inMemory};
  writeSceneFile(dir.file("zorv.bmp"), c.zorv, 3, 2);
  writeSceneFile(dir.file("mandril.bmp"), c.mandril, 5, 4);
  empty(sharedImage);

  std::string text = captureStdout([&] { inDirectory(dir.path(), createSceneTextures); });

  EXPECT_EQ(boundTexture(), 2);
  expectLinearFilters(TEXTURE_FIRST);
  expectLinearFilters(TEXTURE_SECOND);
  const TextureState first = textureImage(TEXTURE_FIRST), second = textureImage(TEXTURE_SECOND);
  auto expectImage = [](const TextureState &texture, int width) {
    const int height = width == 3 ? 2 : width == 5 ? 4 : 0;
    EXPECT_EQ(texture.width, width);
    EXPECT_EQ(texture.height, height);
    EXPECT_EQ(texture.rgb, bmp::bufferRows(width, height));
  };
  expectImage(first, c.firstWidth);
  expectImage(second, c.secondWidth);
  EXPECT_EQ(sharedImage.cols, c.secondWidth);

  std::string expectedText;
  if (c.zorv) expectedText += "Cabecalho:BM\nheadersize:40  rows=2  cols=3\n";
  if (c.zorv && std::string(c.zorv) == "8bit")
    expectedText += "A image nao e de 24 bits por pixel!\n";
  if (c.mandril) expectedText += "Cabecalho:BM\nheadersize:40  rows=4  cols=5\n";
  if (c.mandril && std::string(c.mandril) == "8bit")
    expectedText += "A image nao e de 24 bits por pixel!\n";
  EXPECT_EQ(text, expectedText);
}

INSTANTIATE_TEST_SUITE_P(Files, SceneTexturesTest,
                         ::testing::Values(SceneFiles{"BothValid", "good", "good", 3, 5},
                                           SceneFiles{"FirstMissing", nullptr, "good", 0, 5},
                                           SceneFiles{"FirstNot24Bit", "8bit", "good", 0, 5},
                                           SceneFiles{"SecondMissing", "good", nullptr, 3, 3},
                                           SceneFiles{"SecondNot24Bit", "good", "8bit", 3, 3},
                                           SceneFiles{"BothMissing", nullptr, nullptr, 0, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
