// loadBmp on a table of the named test files (bmp_cases.h) and a missing file and a
// directory: for each, the result, what the record holds afterwards and the exact text on
// standard output.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <malloc.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>

#include <gtest/gtest.h>

#include "bmp_cases.h"
#include "bmp_writer.h"
#include "image/bmp_image.h"
#include "test_files.h"

namespace {

using bmp::Bytes;

std::string headerLines(const char *signature, int headerSize, int rows, int cols) {
  char text[128];
  std::snprintf(text, sizeof text, "Cabecalho:%s\nheadersize:%d  rows=%d  cols=%d\n", signature,
                headerSize, rows, cols);
  return text;
}

const std::string kNot24Bits = "A image nao e de 24 bits por pixel!\n";
const std::string kNoMemory = "Erro a reservar memoria!";

// What the record holds after the load.
enum class Record { Untouched, Image, NoBuffer };

struct Expect {
  bool result;
  Record record;
  int32_t rows = 0, cols = 0;
  Bytes pixels;  // for Record::Image
  std::string text;
};

// Where the reader is pointed: a file with these bytes, no file at all, or a directory.
struct Source {
  enum Kind { FileBytes, Missing, Directory } kind = FileBytes;
  Bytes bytes;
};

struct Case {
  const char *name;
  Source source;
  Expect expect;
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

Source named(const char *name) { return {Source::FileBytes, bmp::namedFile(name).bytes()}; }

Expect image(int width, int height, const char *signature = "BM", int headerSize = 40) {
  return {true,
          Record::Image,
          height,
          width,
          bmp::bufferRows(width, height),
          headerLines(signature, headerSize, height, width)};
}

Expect noBuffer(int width, int height) {
  return {
      false, Record::NoBuffer, height, width, {}, headerLines("BM", 40, height, width) + kNoMemory};
}

Expect allFF(int width, int height, size_t bytes) {
  return {true,  Record::Image,      height,
          width, Bytes(bytes, 0xFF), headerLines("BM", 40, height, width)};
}

// A standard file of testColour pixels cut to `keep` bytes: each byte of the buffer that
// the file no longer holds is 0xFF.
Expect cutImage(int width, int height, size_t keep) {
  const size_t rowBytes = 3 * width + width % 4;
  Bytes pixels = bmp::bufferRows(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int channel = 0; channel < 3; ++channel)  // R G B, stored as B G R
        if (54 + y * rowBytes + 3 * x + (2 - channel) >= keep)
          pixels[(static_cast<size_t>(y) * width + x) * 3 + channel] = 0xFF;
  return {true, Record::Image, height, width, pixels, headerLines("BM", 40, height, width)};
}

const Case kCases[] = {
    // Widths 1 to 4 need 1, 2, 3 and 0 padding bytes per row; rows keep the file's order and
    // each pixel's B G R comes out as R G B.
    {"Width1", named("width1_three_rows"), image(1, 3)},
    {"Width1TwoRows", named("width1"), image(1, 2)},
    {"Width2Standard70Bytes", named("width2"), image(2, 2)},
    {"Width3", named("width3"), image(3, 2)},
    {"Width4", named("width4_three_rows"), image(4, 3)},
    {"Width4TwoRows", named("width4"), image(4, 2)},
    {"Width5", named("width5"), image(5, 2)},
    {"Width16", named("width16"), image(16, 3)},
    {"Width17", named("width17"), image(17, 2)},
    {"SignatureNotChecked", named("signature_xy_one_row"), image(2, 1, "XY")},
    {"SignatureNotCheckedTwoRows", named("signature_xy"), image(2, 2, "XY")},
    {"SignatureWithZeroByte",
     named("signature_zero_byte"),
     {true, Record::Image, 1, 1, bmp::bufferRows(1, 1),
      std::string("Cabecalho:\0M\n", 13) + "headersize:40  rows=1  cols=1\n"}},
    {"CompressionNotChecked", named("compression_1"), image(2, 2)},
    {"PaletteFile8Bit",
     named("palette_8bit"),
     {false, Record::Untouched, 0, 0, {}, headerLines("BM", 40, 2, 4) + kNot24Bits}},
    {"File32Bit",
     named("truecolour_32bit"),
     {false, Record::Untouched, 0, 0, {}, headerLines("BM", 40, 2, 2) + kNot24Bits}},
    {"MissingFile", {Source::Missing, {}}, {false, Record::Untouched, 0, 0, {}, ""}},
    {"Directory", {Source::Directory, {}}, {false, Record::Untouched, 0, 0, {}, ""}},
    // The pixels start at the header's data offset when it lies past the 54-byte header.
    {"InfoHeader108", named("info_header_108"), image(3, 2, "BM", 108)},
    {"InfoHeader124", named("info_header_124"), image(5, 3, "BM", 124)},
    {"ColourTable", named("colour_table"), image(2, 2)},
    {"DataOffsetBelowHeader", named("offset_below_header"), image(3, 2)},
    {"DataOffsetPastEnd", named("offset_past_end"), allFF(3, 2, 18)},
    // Bytes past the end of the file read as 0xFF.
    {"EmptyFile",
     named("empty"),
     {false,
      Record::Untouched,
      0,
      0,
      {},
      "Cabecalho:\xff\xff\nheadersize:-1  rows=-1  cols=-1\n" + kNot24Bits}},
    {"CutInHeaderBeforeBitsPerPixel",
     named("cut_in_header"),
     {false, Record::Untouched, 0, 0, {}, headerLines("BM", 40, -1, -65534) + kNot24Bits}},
    {"CutRightAfterBitsPerPixel", named("cut_after_bits"), allFF(2, 2, 12)},
    // Red of the third pixel and the whole second row are past the end.
    {"CutInPixels", named("cut_in_pixels"), cutImage(3, 2, 54 + 8)},
    {"WideRowCut", named("wide_row_cut"), cutImage(65537, 1, 120)},
    {"ManyBlocksCut", named("many_blocks_cut"), cutImage(101, 700, 4000)},
    {"UnpaddedCut", named("unpadded_cut"), cutImage(256, 300, 3000)},
    {"ZeroWidth", named("zero_width"), image(0, 3)},
    {"ZeroHeight", named("zero_height"), image(4, 0)},
    // Sizes no buffer can have fail as a failed allocation does.
    {"NegativeHeight", named("negative_height"), noBuffer(2, -256)},
    {"NegativeWidth", named("negative_width"), noBuffer(-3, 2)},
    {"BothNegative", named("both_negative"), noBuffer(-2, -2)},
    {"ProductWrapsTo0In32Bits", named("product_wraps_32bit"), noBuffer(65536, 65536)},
    {"ProductWrapsIn32Bits", named("product_wraps_32bit_not_to_0"), noBuffer(46341, 46341)},
    {"WidestRow", named("widest_row"), noBuffer(INT32_MAX, 1)},
    {"LargestSizes", named("largest_sizes"), noBuffer(INT32_MAX, INT32_MAX)},
    {"OneByteOver2GiB", named("one_byte_over_2gib"), noBuffer(715827883, 1)},
};

// Every named file has its row in the table: what is seeded to the fuzzer is also pinned here.
TEST(BmpTableCoverage, EveryNamedFileIsACase) {
  for (const bmp::NamedFile &file : bmp::namedFiles()) {
    const Bytes bytes = file.bytes();
    const bool inTable = std::any_of(std::begin(kCases), std::end(kCases), [&](const Case &c) {
      return c.source.kind == Source::FileBytes && c.source.bytes == bytes;
    });
    EXPECT_TRUE(inTable) << file.name;
  }
}

// A figure that a load changes when it leaves its file open.
#ifdef _WIN32
// Windows lists no open descriptors; its C library hands out the lowest free one, which a
// file left open takes.
int openFilesMark() {
  const int probe = _open("NUL", _O_RDONLY);
  _close(probe);
  return probe;
}
#else
// The count of the process's open descriptors.
int openFilesMark() {
  int count = 0;
  DIR *dir = opendir("/proc/self/fd");
  while (readdir(dir)) ++count;
  closedir(dir);
  return count;
}
#endif

// The record before each load: a 5 × 7 image whose every byte is known.
constexpr int32_t kPriorRows = 7, kPriorCols = 5;
Bytes priorPixels() {
  Bytes bytes(3 * kPriorRows * kPriorCols);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  return bytes;
}

void fillPrior(BmpImage &record) {
  const Bytes prior = priorPixels();
  delete[] record.pixels;
  record.rows = kPriorRows;
  record.cols = kPriorCols;
  record.pixels = new uint8_t[prior.size()];
  std::memcpy(record.pixels, prior.data(), prior.size());
}

std::string pathFor(const Source &source, const e2e::TempFolder &dir) {
  const std::string path = dir.file("image.bmp");
  if (source.kind == Source::FileBytes) bmp::writeFile(path, source.bytes);
  if (source.kind == Source::Directory) std::filesystem::create_directory(path);
  return path;
}

class BmpTable : public ::testing::TestWithParam<Case> {};

TEST_P(BmpTable, ResultRecordAndText) {
  const Case &c = GetParam();
  e2e::TempFolder dir{"image-test", e2e::TempFolder::inMemory};
  const std::string path = pathFor(c.source, dir);
  BmpImage record;
  fillPrior(record);
  const uint8_t *priorBuffer = record.pixels;

  // Both marks are taken inside the capture, which holds descriptors of its own meanwhile.
  bool result = !c.expect.result;
  int openFilesBefore = 0, openFilesAfter = 0;
  const std::string text = captureStdout([&] {
    openFilesBefore = openFilesMark();
    result = record.loadBmp(path.c_str());
    openFilesAfter = openFilesMark();
  });

  EXPECT_EQ(result, c.expect.result);
  EXPECT_EQ(text, c.expect.text);
  EXPECT_EQ(openFilesAfter, openFilesBefore) << "the file was left open";
  switch (c.expect.record) {
    case Record::Untouched:
      EXPECT_EQ(record.rows, kPriorRows);
      EXPECT_EQ(record.cols, kPriorCols);
      ASSERT_EQ(record.pixels, priorBuffer);
      EXPECT_EQ(Bytes(record.pixels, record.pixels + priorPixels().size()), priorPixels());
      break;
    case Record::Image:
      EXPECT_EQ(record.rows, c.expect.rows);
      EXPECT_EQ(record.cols, c.expect.cols);
      ASSERT_NE(record.pixels, nullptr);
      EXPECT_EQ(Bytes(record.pixels, record.pixels + c.expect.pixels.size()), c.expect.pixels);
      break;
    case Record::NoBuffer:
      EXPECT_EQ(record.rows, c.expect.rows);
      EXPECT_EQ(record.cols, c.expect.cols);
      EXPECT_EQ(record.pixels, nullptr);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, BmpTable, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(BmpFile, StandardTwoByTwoIs70Bytes) {
  EXPECT_EQ(bmp::encode(bmp::standardFile(2, 2)).size(), 70u);
}

// A second load that fails before the allocation keeps the first image; one that succeeds
// replaces it.
TEST(BmpReload, FailedSecondLoadKeepsFirstImage) {
  e2e::TempFolder dir{"image-test", e2e::TempFolder::inMemory};
  bmp::writeFile(dir.file("a.bmp"), bmp::encode(bmp::standardFile(3, 2)));
  bmp::writeFile(dir.file("b.bmp"), bmp::namedFile("palette_8bit").bytes());
  BmpImage record;
  captureStdout([&] {
    EXPECT_TRUE(record.loadBmp(dir.file("a.bmp").c_str()));
    EXPECT_FALSE(record.loadBmp(dir.file("b.bmp").c_str()));
    EXPECT_FALSE(record.loadBmp(dir.file("missing.bmp").c_str()));
  });
  EXPECT_EQ(record.rows, 2);
  EXPECT_EQ(record.cols, 3);
  EXPECT_EQ(Bytes(record.pixels, record.pixels + 18), bmp::bufferRows(3, 2));
}

TEST(BmpReload, SuccessfulSecondLoadReplacesImage) {
  e2e::TempFolder dir{"image-test", e2e::TempFolder::inMemory};
  bmp::writeFile(dir.file("a.bmp"), bmp::encode(bmp::standardFile(3, 2)));
  bmp::writeFile(dir.file("b.bmp"), bmp::encode(bmp::standardFile(1, 4)));
  BmpImage record;
  captureStdout([&] {
    record.loadBmp(dir.file("a.bmp").c_str());
    EXPECT_TRUE(record.loadBmp(dir.file("b.bmp").c_str()));
  });
  EXPECT_EQ(record.rows, 4);
  EXPECT_EQ(record.cols, 1);
  EXPECT_EQ(Bytes(record.pixels, record.pixels + 12), bmp::bufferRows(1, 4));
}

// A reload of the same size fills the buffer anew, the end of a shorter file included.
TEST(BmpReload, SameSizeSecondLoadReplacesImage) {
  e2e::TempFolder dir{"image-test", e2e::TempFolder::inMemory};
  const bmp::Bytes whole = bmp::encode(bmp::standardFile(4, 3));
  bmp::writeFile(dir.file("a.bmp"), whole);
  bmp::writeFile(dir.file("b.bmp"), bmp::Bytes(whole.begin(), whole.begin() + 54 + 12));
  BmpImage record;
  captureStdout([&] {
    record.loadBmp(dir.file("a.bmp").c_str());
    EXPECT_TRUE(record.loadBmp(dir.file("b.bmp").c_str()));
  });
  Bytes expected = bmp::bufferRows(4, 3);
  std::fill(expected.begin() + 12, expected.end(), 0xFF);
  EXPECT_EQ(Bytes(record.pixels, record.pixels + 36), expected);
}

// Left out on Windows: mallinfo2, which counts the heap's bytes in use, is glibc's, and the
// C library there has no such count.
#ifndef _WIN32
// A load of another size replaces the buffer; the old one must be freed, or loading images
// of two sizes in turn keeps one more image each time. (LeakSanitizer checks the same in ASan
// builds, where mallinfo2 counts nothing.)
TEST(BmpReload, AlternatingSizesHoldOneBuffer) {
  e2e::TempFolder dir{"image-test", e2e::TempFolder::inMemory};
  const std::string a = dir.file("a.bmp"), b = dir.file("b.bmp");
  bmp::writeFile(a, bmp::encode(bmp::standardFile(64, 64)));
  bmp::writeFile(b, bmp::encode(bmp::standardFile(64, 63)));
  BmpImage record;
  captureStdout([&] { record.loadBmp(a.c_str()); });
  const size_t before = mallinfo2().uordblks;
  captureStdout([&] {
    for (int i = 0; i < 25; ++i) {
      record.loadBmp(b.c_str());
      record.loadBmp(a.c_str());
    }
  });
  EXPECT_LT(mallinfo2().uordblks, before + 3 * 64 * 64);
}

#endif

// Left out on Windows: the case becomes an ordinary user through fork and setuid, which
// Windows has not; its read-only files are an attribute that binds every user alike.
#ifndef _WIN32
// A file the reader may read but not write loads. Root may write any file, so when the tests
// run as root the load is made in a child that has become the user nobody.
TEST(BmpPermissions, ReadOnlyFileLoadsForOrdinaryUser) {
  e2e::TempFolder dir{"image-test", e2e::TempFolder::inMemory};
  chmod(dir.path().c_str(), 0755);
  const std::string path = dir.file("readonly.bmp");
  bmp::writeFile(path, bmp::encode(bmp::standardFile(3, 2)));
  chmod(path.c_str(), 0444);

  std::optional<uid_t> ordinaryUser;
  gid_t ordinaryGroup = 0;
  if (geteuid() == 0) {
    const passwd *nobody = getpwnam("nobody");
    if (!nobody) GTEST_SKIP() << "no user nobody to read the file as";
    ordinaryUser = nobody->pw_uid;
    ordinaryGroup = nobody->pw_gid;
    // The file must be reachable by that user on the way down from /.
    if (access(path.c_str(), R_OK) != 0) GTEST_SKIP();
  }

  std::fflush(stdout);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (ordinaryUser &&
        (setgroups(0, nullptr) != 0 || setgid(ordinaryGroup) != 0 || setuid(*ordinaryUser) != 0))
      _exit(10);
    if (access(path.c_str(), W_OK) == 0) _exit(11);  // still allowed to write: not the case
    BmpImage record;
    bool result = false;
    const std::string text = captureStdout([&] { result = record.loadBmp(path.c_str()); });
    if (!result) _exit(1);
    if (text != headerLines("BM", 40, 2, 3)) _exit(2);
    if (record.rows != 2 || record.cols != 3) _exit(3);
    if (Bytes(record.pixels, record.pixels + 18) != bmp::bufferRows(3, 2)) _exit(4);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 10) GTEST_SKIP() << "could not become an ordinary user";
  EXPECT_NE(WEXITSTATUS(status), 11) << "the file was writable for the reader";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: false, 2: text, 3: sizes, 4: pixels";
}

#endif

}  // namespace
