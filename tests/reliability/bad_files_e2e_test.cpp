// The real viewer started in a folder where one of its two image files is bad in some way:
// missing, not a file, not 24-bit, cut short, with sizes no buffer or texture can hold, or
// with its pixels claimed past the end. In every case it must start, print exactly what the
// reader's rules give for the two files, keep drawing, and end with status 0 on Escape.
//
// The expected text is worked out here from the reader's rules on the file's bytes alone
// (what a byte past the end reads as, which fields are printed, when the load fails), not
// from the reader's code.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "bmp_writer.h"
#include "e2e.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

// What is put in place of one image file.
struct Situation {
  const char *name;
  enum { Missing, Directory, File } kind;
  bmp::Bytes bytes;  // for File
};

bmp::File withSizes(int32_t width, int32_t height) {
  bmp::File file;
  file.header.width = width;
  file.header.height = height;
  return file;
}

bmp::File withBitsPerPixel(uint16_t bits, size_t paletteEntries) {
  bmp::File file = withSizes(2, 2);
  file.header.bitsPerPixel = bits;
  file.gap.assign(4 * paletteEntries, 0x40);
  const size_t rowBytes = (bits * 2 / 8 + 3) / 4 * 4;
  file.pixels.assign(2 * rowBytes, 0x11);
  return file;
}

bmp::File withDataOffset(uint32_t offset) {
  bmp::File file = bmp::standardFile(2, 2);
  file.header.dataOffset = offset;
  return file;
}

void PrintTo(const Situation &situation, std::ostream *out) { *out << situation.name; }

Situation file(const char *name, const bmp::File &contents, size_t keep = SIZE_MAX) {
  return {name, Situation::File, bmp::encode(contents, keep)};
}

const std::vector<Situation> situations = {
    {"Missing", Situation::Missing, {}},
    {"Directory", Situation::Directory, {}},
    {"Empty", Situation::File, {}},
    {"OneByte", Situation::File, {'B'}},
    file("EightBit", withBitsPerPixel(8, 256)),
    file("ThirtyTwoBit", withBitsPerPixel(32, 0)),
    file("CutBeforeBitsPerPixel", bmp::standardFile(2, 2), 26),
    file("CutAfterBitsPerPixel", bmp::standardFile(2, 2), 40),
    file("CutInPixels", bmp::standardFile(5, 4), 54 + 30),
    file("ZeroSizes", withSizes(0, 0)),
    file("ZeroWidth", withSizes(0, 7)),
    file("NegativeHeight", bmp::standardFile(4, -4)),
    // Empty buffers, but sizes that no texture can take.
    file("WidthMaxHeightZero", withSizes(INT32_MAX, 0)),
    file("HeightMaxWidthZero", withSizes(0, INT32_MAX)),
    // A buffer larger than 2^31 - 1 bytes: one widest row, and a product past the limit.
    file("WidthMaxOneRow", withSizes(INT32_MAX, 1)),
    file("ProductOverLimit", withSizes(65536, 32768)),
    file("DataOffsetPastEnd", withDataOffset(1u << 20)),
};

// The reader's output for a file with these bytes (nullopt: it cannot be opened). Every byte
// at or past the end counts as 0xFF; the header is printed before the bits-per-pixel check;
// a buffer that would be negative or above 2^31 - 1 bytes is a failed allocation.
std::string readerOutput(const std::optional<bmp::Bytes> &bytes) {
  if (!bytes) return "";
  auto byteAt = [&](size_t at) -> uint32_t { return at < bytes->size() ? (*bytes)[at] : 0xFFu; };
  auto word = [&](size_t at) { return byteAt(at) | byteAt(at + 1) << 8; };
  auto dword = [&](size_t at) { return word(at) | word(at + 2) << 16; };

  char line[128];
  std::snprintf(line, sizeof line, "Cabecalho:%c%c\n", static_cast<int>(byteAt(0)),
                static_cast<int>(byteAt(1)));
  std::string out = line;
  const int32_t infoHeaderSize = static_cast<int32_t>(dword(14));
  const int32_t cols = static_cast<int32_t>(dword(18));
  const int32_t rows = static_cast<int32_t>(dword(22));
  std::snprintf(line, sizeof line, "headersize:%d  rows=%d  cols=%d\n", infoHeaderSize, rows, cols);
  out += line;
  if (word(28) != 24) return out + "A image nao e de 24 bits por pixel!\n";
  const double bufferBytes = 3.0 * rows * cols;
  if (bufferBytes < 0 || bufferBytes > INT32_MAX) out += "Erro a reservar memoria!";
  return out;
}

std::optional<bmp::Bytes> bytesOf(const fs::path &path) {
  if (!fs::is_regular_file(path)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  return bmp::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The ball: the block of pixels that differ from the panel's background in the panel's
// first column, above the label line.
std::optional<e2e::Rect> findBall(const e2e::Image &panel) {
  const e2e::Image::Pixel background = panel.at(panel.width - 10, panel.height / 2);
  int x0 = panel.width, y0 = panel.height, x1 = -1, y1 = -1;
  const int edge = 4;
  for (int y = edge; y < panel.height * 7 / 10; ++y)
    for (int x = edge; x < std::min(panel.width, panel.height) - edge; ++x) {
      const e2e::Image::Pixel p = panel.at(x, y);
      if (std::abs(p.r - background.r) + std::abs(p.g - background.g) +
              std::abs(p.b - background.b) <= 48)
        continue;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  if (x1 - x0 < 20 || y1 - y0 < 20) return std::nullopt;
  return e2e::Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

bool sameScene(const e2e::Image &a, const e2e::Image &b, int sceneRows) {
  const size_t bytes = static_cast<size_t>(sceneRows) * a.width * 3;
  return a.width == b.width && std::equal(a.rgb.begin(), a.rgb.begin() + bytes, b.rgb.begin());
}

class BadFileAtStartup
    : public ::testing::TestWithParam<std::tuple<const char *, Situation>> {
protected:
  // The folder the viewer runs in: the project's two textures, one of them then replaced.
  void prepare(const char *badName, const Situation &situation) {
    for (const char *name : {"zorv.bmp", "mandril.bmp"})
      fs::copy_file(fs::path(VIEWER_RUN_DIR) / name, fs::path(dir.path()) / name);
    const fs::path bad = fs::path(dir.path()) / badName;
    fs::remove(bad);
    if (situation.kind == Situation::Directory) fs::create_directory(bad);
    if (situation.kind == Situation::File) bmp::writeFile(bad.string(), situation.bytes);
  }

  TempDir dir;
};

TEST_P(BadFileAtStartup, StartsPrintsTheRulesKeepsDrawingAndEndsOnEscape) {
  const auto &[badName, situation] = GetParam();
  prepare(badName, situation);
  const std::string expected = readerOutput(bytesOf(fs::path(dir.path()) / "zorv.bmp")) +
                               readerOutput(bytesOf(fs::path(dir.path()) / "mandril.bmp"));

  e2e::Process viewer({VIEWER_PATH}, dir.path());
  const std::optional<e2e::WindowId> window = e2e::findWindow(VIEWER_PATH);
  ASSERT_TRUE(window) << "no window; output so far: " << viewer.output();
  std::vector<e2e::WindowId> children;
  std::optional<e2e::Rect> ball;
  e2e::Rect panel;
  ASSERT_TRUE(e2e::waitUntil([&] {
    children = e2e::childWindows(*window);
    if (children.size() != 1) return false;
    panel = e2e::rootGeometry(children[0]);
    ball = findBall(e2e::grab(children[0]));
    return ball.has_value();
  })) << "the panel never showed its ball";
  const e2e::Rect main = e2e::rootGeometry(*window);
  const int sceneRows = panel.y - main.y;
  ASSERT_GT(sceneRows, 0);

  // A flick sets the ball spinning; the scene must then change from frame to frame.
  const e2e::Image before = e2e::grab(*window);
  const int ballX = panel.x + ball->x + ball->width / 2, ballY = panel.y + ball->y + ball->height / 2;
  e2e::drag(ballX - ball->width / 4, ballY, ballX + ball->width / 4, ballY + 2, 8);
  e2e::Image seen = before;
  for (int change = 0; change < 2; ++change) {
    const e2e::Image last = seen;
    EXPECT_TRUE(e2e::waitUntil([&] {
      seen = e2e::grab(*window);
      return !sameScene(seen, last, sceneRows);
    })) << "the scene stopped changing after change " << change;
  }
  ASSERT_TRUE(viewer.running());

  e2e::keyAt(main.x + main.width / 2, main.y + sceneRows / 2, "Escape");
  const std::optional<int> status = viewer.waitExit();
  ASSERT_TRUE(status) << "Escape did not end the viewer";
  EXPECT_TRUE(WIFEXITED(*status)) << "wait status " << *status;
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_EQ(viewer.output(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    EachFile, BadFileAtStartup,
    ::testing::Combine(::testing::Values("zorv.bmp", "mandril.bmp"),
                       ::testing::ValuesIn(situations)),
    [](const ::testing::TestParamInfo<BadFileAtStartup::ParamType> &info) {
      const std::string file = std::get<0>(info.param);
      return file.substr(0, file.find('.')) + std::get<1>(info.param).name;
    });

}  // namespace
