// The real viewer started in a folder where one of its two image files is bad in some way:
// missing, not a file, not 24-bit, cut short, with sizes no buffer or texture can hold, or
// with its pixels claimed past the end. In every case it must start, print exactly what the
// reader's rules give for the two files, keep drawing, and end with status 0 on Escape.
//
// The expected text comes from the byte-at-a-time model that the reader's own tests hold it
// against (bmp_model.h): the reader's rules on the file's bytes alone (what a byte past the
// end reads as, which fields are printed, when the load fails), not the reader's code.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "bmp_model.h"
#include "bmp_writer.h"
#include "e2e.h"
#include "viewer_launch.h"
#include "viewer_session.h"

namespace {

namespace fs = std::filesystem;

// What is put in place of one image file.
struct Situation {
  const char *name;
  enum { Missing, Directory, Fifo, File } kind;
  bmp::Bytes bytes;  // for File
};

using bmp::sizesOnly;

bmp::File withBitsPerPixel(uint16_t bits, size_t paletteEntries) {
  bmp::File file = sizesOnly(2, 2);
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
    // Opening a FIFO for reading waits for a writer that never comes.
    {"Fifo", Situation::Fifo, {}},
    {"Empty", Situation::File, {}},
    {"OneByte", Situation::File, {'B'}},
    file("EightBit", withBitsPerPixel(8, 256)),
    file("ThirtyTwoBit", withBitsPerPixel(32, 0)),
    file("CutBeforeBitsPerPixel", bmp::standardFile(2, 2), 26),
    file("CutAfterBitsPerPixel", bmp::standardFile(2, 2), 40),
    file("CutInPixels", bmp::standardFile(5, 4), 54 + 30),
    file("ZeroSizes", sizesOnly(0, 0)),
    file("ZeroWidth", sizesOnly(0, 7)),
    file("NegativeHeight", bmp::standardFile(4, -4)),
    // Empty buffers, but sizes that no texture can take.
    file("WidthMaxHeightZero", sizesOnly(INT32_MAX, 0)),
    file("HeightMaxWidthZero", sizesOnly(0, INT32_MAX)),
    // A buffer larger than 2^31 - 1 bytes: one widest row, and a product past the limit.
    file("WidthMaxOneRow", sizesOnly(INT32_MAX, 1)),
    file("ProductOverLimit", sizesOnly(65536, 32768)),
    file("DataOffsetPastEnd", withDataOffset(1u << 20)),
};

class BadFileAtStartup : public ::testing::TestWithParam<std::tuple<std::string, Situation>> {
protected:
  // The viewer's folder holds the project's two textures; one of them is then replaced.
  void replace(const std::string &badName, const Situation &situation) {
    const std::string bad = dir.file(badName);
    fs::remove(bad);
    if (situation.kind == Situation::Directory) fs::create_directory(bad);
    if (situation.kind == Situation::Fifo) {
      ASSERT_EQ(mkfifo(bad.c_str(), 0644), 0);
    }
    if (situation.kind == Situation::File) bmp::writeFile(bad, situation.bytes);
  }

  void SetUp() override { e2e::copyDefaultTextures(dir); }

  const e2e::TempFolder dir{"viewer-reliability"};
};

TEST_P(BadFileAtStartup, StartsPrintsTheRulesKeepsDrawingAndEndsOnEscape) {
  const auto &[badName, situation] = GetParam();
  if (situation.kind == Situation::Fifo && e2e::underWine())
    GTEST_SKIP() << "Windows has no FIFOs: Wine would hand the viewer the Unix FIFO as a file";
  ASSERT_NO_FATAL_FAILURE(replace(badName, situation));
  const std::string expected = bmp::printedFor(bmp::readFile(dir.file("zorv.bmp"))) +
                               bmp::printedFor(bmp::readFile(dir.file("mandril.bmp")));

  const std::string tested = e2e::testedViewer(VIEWER_PATH);
  e2e::Process process(e2e::viewerCommand(tested), dir.path());
  const std::optional<e2e::ViewerWindows> viewer = e2e::waitForViewer(e2e::viewerTitle(tested));
  ASSERT_TRUE(viewer) << "no window with its panel; output so far: " << process.output();

  // A flick sets the ball spinning: the scene must then go on changing from frame to frame.
  EXPECT_TRUE(e2e::startSpin(*viewer)) << "the scene does not keep changing";
  ASSERT_TRUE(process.running());

  const std::optional<int> status = e2e::endWithEscape(*viewer, process);
  ASSERT_TRUE(status) << "Escape did not end the viewer";
  EXPECT_TRUE(WIFEXITED(*status)) << "wait status " << *status;
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_EQ(process.output(), e2e::asPrinted(expected));
}

INSTANTIATE_TEST_SUITE_P(EachFile, BadFileAtStartup,
                         ::testing::Combine(::testing::Values("zorv.bmp", "mandril.bmp"),
                                            ::testing::ValuesIn(situations)),
                         [](const ::testing::TestParamInfo<BadFileAtStartup::ParamType> &info) {
                           const std::string file = std::get<0>(info.param);
                           return file.substr(0, file.find('.')) + "_" +
                                  std::get<1>(info.param).name;
                         });

}  // namespace
