// A file that changes while the reader loads it: cut short, grown, replaced by a rename, or
// with a read that fails or comes back short. The change is made at one chosen read of the
// pixel area (watched_reads.h), or made under it as the kernel may, in turn at each of the load's
// reads or at a spread of them, for every way the reader takes a pixel area: within one block, in
// blocks of whole rows (padded or not), rows wider than a block, into a heap buffer and into the
// huge-page buffer.
//
// Every load must end as the byte-at-a-time model (bmp_model.h) ends on the file as the
// reader found it: the bytes it had read before the change, then what the file gives after
// it, then 0xFF. A mapped file cut under the load kills the process instead (SIGBUS), or
// gives 0x00 for a cut inside its last page.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bmp_model.h"
#include "bmp_writer.h"
#include "image/bmp_image.h"
#include "record_outcome.h"
#include "test_files.h"
#include "watched_reads.h"

namespace {

using bmp::Bytes;
using bmp::Outcome;

struct Layout {
  const char *name;
  int width, height;
};

// A block is 192 KiB; buffers from 32 MiB up are mapped on their own, on a huge page.
const Layout kLayouts[] = {
    {"OneBlockUnpadded", 64, 60},       // 11.5 KB
    {"OneBlockPadded", 5, 3},           // 3 rows of 15 bytes and 1 of padding
    {"BlocksUnpadded", 256, 300},       // 230 KB: two blocks
    {"BlocksPadded", 101, 2200},        // rows of 303 + 1 bytes, 646 to a block: four blocks
    {"RowsWiderThanABlock", 65537, 3},  // each row a block and a part, then 1 byte of padding
    {"HugePageUnpadded", 4096, 2731},   // 33.6 MB
    {"HugePagePadded", 4095, 2735},     // 33.6 MB, rows of 12285 + 3 bytes
};

bool large(const Layout &layout) { return 3.0 * layout.width * layout.height >= 32 << 20; }

void PrintTo(const Layout &layout, std::ostream *os) { *os << layout.name; }

// One file per test; the reader is pointed at it after each change has been set up.
class FileChanges : public ::testing::TestWithParam<Layout> {
protected:
  void SetUp() override {
    const Layout &layout = GetParam();
    whole = bmp::encode(bmp::standardFile(layout.width, layout.height));
  }

  Bytes prefix(uint64_t bytes) const {
    return Bytes(whole.begin(),
                 whole.begin() + static_cast<long>(std::min<uint64_t>(bytes, whole.size())));
  }

  // The model's outcome for the first `bytes` bytes of the file.
  Outcome expected(uint64_t bytes) const { return bmp::modelLoad(prefix(bytes), Outcome{}); }

  // The reads of the pixel area that a load of `file` makes, the file left unchanged. A load
  // that reads its pixels by no call the test sees cannot be tested here, and fails.
  std::vector<watched::Read> readsOf(const Bytes &file) {
    bmp::writeFile(path, file);
    watched::WatchedReads reads(path);
    load();
    EXPECT_FALSE(reads.reads().empty()) << "the pixel area was read by no call the test can see";
    return reads.reads();
  }

  // A spread of the reads' indices: all of them for the small layouts.
  std::vector<size_t> someOf(size_t count) const {
    if (!large(GetParam()) || count <= 4) {
      std::vector<size_t> all(count);
      for (size_t i = 0; i < count; ++i) all[i] = i;
      return all;
    }
    return {0, 1, count / 2, count - 1};
  }

  Outcome load() {
    BmpImage record;
    bool result = false;
    std::string text = captureStdout([&] { result = record.loadBmp(path.c_str()); });
    return bmp::outcomeOf(record, result, std::move(text));
  }

  void expectOutcome(const Outcome &actual, const Outcome &model) {
    EXPECT_EQ(actual.result, model.result);
    EXPECT_EQ(actual.text, model.text);
    EXPECT_EQ(actual.rows, model.rows);
    EXPECT_EQ(actual.cols, model.cols);
    ASSERT_EQ(actual.pixels.size(), model.pixels.size());
    if (actual.pixels == model.pixels) return;  // a memcmp; the search below is byte by byte
    const auto differ =
        std::mismatch(actual.pixels.begin(), actual.pixels.end(), model.pixels.begin());
    if (differ.first != actual.pixels.end())
      ADD_FAILURE() << "pixel byte " << differ.first - actual.pixels.begin() << " is "
                    << int{*differ.first} << ", the model gives " << int{*differ.second};
  }

  // Cuts the file to `length` bytes at read `index`; the load must give what the reader had
  // read by then, then what is left of the file, then 0xFF.
  void cutAt(size_t index, uint64_t length) {
    SCOPED_TRACE("cut to " + std::to_string(length) + " at read " + std::to_string(index));
    bmp::writeFile(path, whole);
    watched::WatchedReads reads(path);
    reads.changeAt(index, false,
                   [&] { ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(length)), 0); });
    const Outcome actual = load();
    ASSERT_TRUE(reads.changedAt()) << "the load made no read " << index;
    expectOutcome(actual, expected(std::max(length, *reads.changedAt())));
  }

  const e2e::TempFolder dir{"image-test", e2e::TempFolder::inMemory};
  const std::string path = dir.file("changing.bmp");
  Bytes whole;
};

// At each read, the file is cut: to nothing, to half, to where the reader stands, a byte or a
// pixel past it, within the block it is about to read, inside the last page and by one byte.
TEST_P(FileChanges, CutAtEachRead) {
  const std::vector<watched::Read> reads = readsOf(whole);
  for (size_t index : someOf(reads.size())) {
    const uint64_t at = reads[index].offset, size = whole.size();
    std::set<uint64_t> lengths = {
        0, size / 2, at, at + 1, at + 4, at + reads[index].asked / 2 + 1, size - 12, size - 1};
    for (uint64_t length : lengths)
      if (length < size) cutAt(index, length);
  }
}

// A file still being written: it ends where a read is about to start, and the rest arrives just
// before that read. Nothing was missing by then, so the whole file loads.
TEST_P(FileChanges, GrowsBeforeARead) {
  const std::vector<watched::Read> reads = readsOf(whole);
  for (size_t index : someOf(reads.size())) {
    SCOPED_TRACE("grows at read " + std::to_string(index));
    bmp::writeFile(path, prefix(reads[index].offset));
    watched::WatchedReads watchedReads(path);
    watchedReads.changeAt(index, false, [&] { bmp::writeFile(path, whole); });
    const Outcome actual = load();
    ASSERT_TRUE(watchedReads.changedAt());
    expectOutcome(actual, expected(whole.size()));
  }
}

// The file ends inside the area and grows after a read. After a read that came back short the
// reader reads on and takes the new bytes; after the read that found the end it takes nothing
// more: what it placed as 0xFF stays so.
TEST_P(FileChanges, GrowsAfterAShortReadAndAfterTheEnd) {
  const uint64_t cut = whole.size() - whole.size() / 3;
  const std::vector<watched::Read> reads = readsOf(prefix(cut));
  ASSERT_GE(reads.size(), 2u);
  ASSERT_EQ(reads.back().got, 0) << "the reader stopped before it found the end";
  for (size_t index = 0; index < reads.size(); ++index) {
    if (index + 1 < reads.size() && static_cast<size_t>(reads[index].got) == reads[index].asked)
      continue;
    SCOPED_TRACE("grows after read " + std::to_string(index));
    bmp::writeFile(path, prefix(cut));
    watched::WatchedReads watchedReads(path);
    watchedReads.changeAt(index, true, [&] { bmp::writeFile(path, whole); });
    const Outcome actual = load();
    ASSERT_TRUE(watchedReads.changedAt());
    expectOutcome(actual, expected(reads[index].got == 0 ? cut : whole.size()));
  }
}

// The kernel's zeros: the file is cut while a read copies it, and the read comes back with all
// it asked, zeros from the new end on (as Linux's may: watched_reads.h). The cut falls inside a
// page, at a page's start or at the block's end. What the read gave at or past the size the
// file has after it is past the end: the load gives the file as cut, then 0xFF.
TEST_P(FileChanges, CutUnderAReadThatReturnsZeros) {
  const std::vector<watched::Read> reads = readsOf(whole);
  constexpr uint64_t page = 4096;
  for (size_t index : someOf(reads.size())) {
    const uint64_t at = reads[index].offset, end = at + reads[index].asked;
    const uint64_t pageStart = (at / page + 1) * page;
    std::set<uint64_t> lengths = {at + 1, pageStart, pageStart + 1000, end - 1};
    for (uint64_t length : lengths) {
      if (length <= at || length >= end || length >= whole.size()) continue;
      SCOPED_TRACE("cut to " + std::to_string(length) + " under read " + std::to_string(index));
      bmp::writeFile(path, whole);
      watched::WatchedReads watchedReads(path);
      watchedReads.cutUnderReadAt(index, length);
      const Outcome actual = load();
      ASSERT_TRUE(watchedReads.changedAt()) << "the load made no read " << index;
      expectOutcome(actual, expected(length));
    }
  }
}

// Another file renamed over the path while the first one loads: the reader goes on reading the
// file it opened.
TEST_P(FileChanges, ReplacedByRename) {
  const std::vector<watched::Read> reads = readsOf(whole);
  Bytes other = whole;
  for (size_t i = 54; i < other.size(); ++i) other[i] = static_cast<uint8_t>(~other[i]);
  for (size_t index : someOf(reads.size())) {
    SCOPED_TRACE("replaced at read " + std::to_string(index));
    bmp::writeFile(path, whole);
    watched::WatchedReads watchedReads(path);
    watchedReads.changeAt(index, false, [&] {
      bmp::writeFile(path + ".new", other);
      ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
    });
    const Outcome actual = load();
    ASSERT_TRUE(watchedReads.changedAt());
    expectOutcome(actual, expected(whole.size()));
  }
}

// A read interrupted by a signal, or cut short by the system, is taken up again: the whole file
// loads. A read that fails ends the file where it would have begun.
TEST_P(FileChanges, ReadsInterruptedShortOrFailing) {
  const std::vector<watched::Read> reads = readsOf(whole);
  struct Kind {
    watched::Fault fault;
    const char *name;
  };
  for (const Kind kind :
       {Kind{watched::Fault::Interrupted, "interrupted"}, Kind{watched::Fault::Short, "short"},
        Kind{watched::Fault::Error, "failing"}})
    for (size_t index : someOf(reads.size())) {
      SCOPED_TRACE(std::string(kind.name) + " read " + std::to_string(index));
      bmp::writeFile(path, whole);
      watched::WatchedReads watchedReads(path);
      watchedReads.faultAt(index, kind.fault);
      const Outcome actual = load();
      ASSERT_GT(watchedReads.reads().size(), index);
      expectOutcome(actual, expected(kind.fault == watched::Fault::Error ? reads[index].offset
                                                                         : whole.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, FileChanges, ::testing::ValuesIn(kLayouts),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
