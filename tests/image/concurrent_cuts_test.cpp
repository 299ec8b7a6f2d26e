// A file cut by another process while the reader loads it, at no chosen read: the kernel's own
// race. Linux's read samples the file's size first; a truncate that comes while the read copies
// the page it cuts zeroes the rest of that page under the copy, and the read hands the zeros
// over as the file's. The window is widest where the copy takes a page fault in the buffer: at
// each 2 MiB boundary of the huge-page buffer, where a new huge page is first touched. So every
// cut falls just past such a boundary, at about the moment the reader gets there.
//
// Every byte of every load must be the file's (as it was before the cut) or 0xFF; a 0x00 where
// the file had none is the kernel's. The file's pixel bytes hold no 0x00 and no 0xFF.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "bmp_model.h"
#include "bmp_writer.h"
#include "image/bmp_image.h"
#include "test_files.h"

namespace {

using bmp::Bytes;
using Clock = std::chrono::steady_clock;

constexpr int kLoads = 300;
constexpr uint64_t kHugePage = uint64_t{1} << 21;
constexpr uint64_t kHeader = 54;

constexpr uint64_t kBlock = 3 << 16;  // the reader's block

// What the cutter is told: cut to `length` once the loading process has read `readBytes`
// bytes more than it had when it sent this (the block before the cut's, read whole), then
// `delayNs` more.
struct Cut {
  uint64_t length;
  uint64_t readBytes;
  int64_t delayNs;
};

// How many bytes the process behind `io` (its /proc/PID/io, open) has read, all told.
uint64_t bytesRead(int io) {
  char text[512];
  const ssize_t n = pread(io, text, sizeof text - 1, 0);
  if (n <= 0) return 0;
  text[n] = 0;
  const char *rchar = std::strstr(text, "rchar: ");
  return rchar ? std::strtoull(rchar + 7, nullptr, 10) : 0;
}

bool readAll(int fd, void *to, size_t size) {
  auto *at = static_cast<char *>(to);
  while (size > 0) {
    const ssize_t n = read(fd, at, size);
    if (n <= 0) return false;
    at += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool writeAll(int fd, const void *from, size_t size) {
  auto *at = static_cast<const char *>(from);
  while (size > 0) {
    const ssize_t n = write(fd, at, size);
    if (n <= 0) return false;
    at += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The other process: for each cut, watches how far the loading process has read (its
// /proc/PID/io, which counts a read once it returns), waits until it has the block before the
// cut's, then a moment more, cuts, and says so.
[[noreturn]] void cutter(const std::string &path, pid_t loader, int orders, int done) {
  const int io = open(("/proc/" + std::to_string(loader) + "/io").c_str(), O_RDONLY);
  Cut cut;
  while (io >= 0 && readAll(orders, &cut, sizeof cut) && cut.length > 0) {
    const auto bound = Clock::now() + std::chrono::seconds(2);
    while (bytesRead(io) < cut.readBytes && Clock::now() < bound) {
    }
    const auto moment = Clock::now() + std::chrono::nanoseconds(cut.delayNs);
    while (Clock::now() < moment) {
    }
    const char ok = truncate(path.c_str(), static_cast<off_t>(cut.length)) == 0 ? 1 : 0;
    if (!writeAll(done, &ok, 1)) break;
  }
  _exit(0);
}

// How a load's bytes differ from the model's: those neither the model's nor 0xFF, the first of
// them, and the first byte that differs at all (the size where none does).
struct Difference {
  size_t wrong = 0, firstWrong = 0, firstOther;
};

// Chunks all the model's or all 0xFF, as most are, pass by memcmp; only a mixed one is looked
// at byte by byte. 300 loads of 33.6 MB byte by byte take long, and under qemu far longer.
Difference differenceOf(const uint8_t *actual, const Bytes &model) {
  constexpr size_t kChunk = 4096;
  static const Bytes allFF(kChunk, 0xFF);
  Difference d{0, 0, model.size()};
  for (size_t at = 0; at < model.size(); at += kChunk) {
    const size_t n = std::min(kChunk, model.size() - at);
    if (std::memcmp(actual + at, &model[at], n) == 0) continue;
    const bool allOff = std::memcmp(actual + at, allFF.data(), n) == 0;
    for (size_t b = at; b < at + n; ++b) {
      if (actual[b] == model[b]) continue;
      d.firstOther = std::min(d.firstOther, b);
      if (allOff) break;  // the rest of the chunk is 0xFF too: none wrong
      if (actual[b] != 0xFF && d.wrong++ == 0) d.firstWrong = b;
    }
  }
  return d;
}

TEST(ConcurrentCuts, EveryByteIsTheFilesOr0xFF) {
  const e2e::TempFolder dir{"image-test", e2e::TempFolder::inMemory};
  const std::string path = dir.file("cut.bmp");
  // 4096 × 2731: 33.6 MB of pixels, unpadded, into the huge-page buffer; file offset
  // 54 + b holds the buffer's byte b (its pixel's, the channels swapped).
  bmp::File file = bmp::standardFile(4096, 2731);
  for (size_t i = 0; i < file.pixels.size(); ++i)
    file.pixels[i] = static_cast<uint8_t>(1 + (i * 7 + i / 4099) % 253);
  const Bytes whole = bmp::encode(file);
  const bmp::Outcome model = bmp::modelLoad(whole, bmp::Outcome{});
  bmp::writeFile(path, whole);

  // The pixels are held to the model's where the reader left them, not copied out first.
  auto load = [&](BmpImage &record) { captureStdout([&] { record.loadBmp(path.c_str()); }); };
  // How long a whole load takes here, to time each cut to where the reader is then.
  double loadNs = 1e18;
  for (int i = 0; i < 5; ++i) {
    BmpImage record;
    const auto start = Clock::now();
    load(record);
    loadNs = std::min(loadNs, double((Clock::now() - start).count()));
  }
  const double nsPerByte = loadNs / double(whole.size());

  int orders[2], done[2];
  ASSERT_EQ(pipe(orders), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t loader = getpid();
  const int ownIo = open("/proc/self/io", O_RDONLY);
  ASSERT_GE(ownIo, 0) << "no /proc/self/io";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(orders[1]);
    close(done[0]);
    cutter(path, loader, orders[0], done[1]);
  }
  close(orders[0]);
  close(done[1]);

  std::mt19937_64 random(37);
  const uint64_t boundaries = (whole.size() - kHeader) / kHugePage;
  const double blockNs = nsPerByte * kBlock;
  int bad = 0, atTheCut = 0, later = 0, whole_ = 0;
  std::string firstBad;
  const int writer = open(path.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  for (int i = 0; i < kLoads; ++i) {
    const uint64_t boundary = 1 + random() % boundaries;
    const uint64_t length = kHeader + boundary * kHugePage + 1 + random() % 4000;
    // Once the reader has the block before the cut's (the header's own read, of a page at
    // most, leaves it short of the threshold), within about a block's time of that.
    const uint64_t blocksBefore = (length - kHeader) / kBlock;
    const Cut cut{
        length, bytesRead(ownIo) + blocksBefore * kBlock + 1,
        static_cast<int64_t>(std::uniform_real_distribution<double>(0, blockNs * 0.75)(random))};
    ASSERT_TRUE(writeAll(orders[1], &cut, sizeof cut));
    BmpImage actual;
    load(actual);
    char ok = 0;
    ASSERT_TRUE(readAll(done[0], &ok, 1) && ok) << "the cutter could not cut";
    // The file whole again, for the next load.
    ASSERT_EQ(pwrite(writer, whole.data() + length, whole.size() - length, off_t(length)),
              ssize_t(whole.size() - length));

    ASSERT_TRUE(actual.pixels);
    ASSERT_EQ(size_t{3} * actual.rows * actual.cols, model.pixels.size());
    const Difference d = differenceOf(actual.pixels, model.pixels);
    const size_t wrong = d.wrong, firstWrong = d.firstWrong, firstOther = d.firstOther;
    if (wrong > 0) {
      if (bad++ == 0)
        firstBad = "cut at " + std::to_string(length) + ": " + std::to_string(wrong) +
                   " bytes neither the file's nor 0xFF, the first at file offset " +
                   std::to_string(kHeader + firstWrong);
    } else if (firstOther == model.pixels.size()) {
      ++whole_;
    } else if (kHeader + firstOther + 3 >= length && kHeader + firstOther <= length) {
      ++atTheCut;  // the pixel that holds the cut is the first to differ
    } else {
      ++later;  // the cut came after the reader had the bytes up to it
    }
  }
  close(writer);
  close(ownIo);
  const Cut stop{0, 0, 0};
  writeAll(orders[1], &stop, sizeof stop);
  close(orders[1]);
  close(done[0]);
  int status = 0;
  waitpid(child, &status, 0);

  std::printf(
      "%d loads: %d with a byte neither the file's nor 0xFF; of the others, %d end at the cut, "
      "%d later, %d are whole\n",
      kLoads, bad, atTheCut, later, whole_);
  EXPECT_EQ(bad, 0) << firstBad;
}

}  // namespace
