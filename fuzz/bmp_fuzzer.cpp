// libFuzzer target for the BMP reader. Each input is written to a file and loaded twice into
// one record, so that the second load reuses the first one's buffer. The first load must give
// what the byte-at-a-time model of the tests gives (result, record, printed text), and the
// second the same again. Copying the buffer reads every byte of it, so AddressSanitizer sees
// a buffer smaller than the record's sizes.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bmp_model.h"
#include "record_outcome.h"
#include "image/bmp_image.h"

namespace {

// Inputs whose header asks for more than this are left out: the reader would only allocate
// and fill that much, which makes the run slow and trips libFuzzer's memory limit. Still large
// enough for rows wider than the reader's read block.
constexpr int64_t kLargestBufferTried = int64_t{1} << 20;

int inputFile = -1, printedFile = -1;
std::string inputPath;

// A header field as the reader sees it: bytes past the end of the input are 0xFF.
int32_t fieldAt(const uint8_t *data, size_t size, size_t offset) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i)
    value |= uint32_t{offset + i < size ? data[offset + i] : uint8_t{0xFF}} << (8 * i);
  return static_cast<int32_t>(value);
}

bool asksTooMuch(const uint8_t *data, size_t size) {
  const int64_t width = fieldAt(data, size, 18), height = fieldAt(data, size, 22);
  if (width <= 0 || height <= 0) return false;  // the reader refuses those before allocating
  return width > kLargestBufferTried || height > kLargestBufferTried ||
         3 * width * height > kLargestBufferTried;  // each factor below 2^20: no overflow
}

// What the reader printed since the last call.
std::string takePrinted() {
  std::fflush(stdout);
  const off_t size = lseek(printedFile, 0, SEEK_CUR);
  std::string text(static_cast<size_t>(size), '\0');
  if (size > 0 && pread(printedFile, text.data(), text.size(), 0) != size) std::abort();
  if (ftruncate(printedFile, 0) != 0 || lseek(printedFile, 0, SEEK_SET) != 0) std::abort();
  return text;
}

bmp::Outcome load(BmpImage &record) {
  const bool result = record.loadBmp(inputPath.c_str());
  return bmp::outcomeOf(record, result, takePrinted());
}

bool same(const bmp::Outcome &a, const bmp::Outcome &b) {
  return a.result == b.result && a.rows == b.rows && a.cols == b.cols &&
         a.hasBuffer == b.hasBuffer && a.pixels == b.pixels && a.text == b.text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  inputFile = memfd_create("bmp-input", 0);
  printedFile = memfd_create("bmp-printed", 0);
  if (inputFile < 0 || printedFile < 0) std::abort();
  inputPath = "/proc/self/fd/" + std::to_string(inputFile);
  std::fflush(stdout);
  if (dup2(printedFile, STDOUT_FILENO) < 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (asksTooMuch(data, size)) return 0;
  if (ftruncate(inputFile, 0) != 0 ||
      pwrite(inputFile, data, size, 0) != static_cast<ssize_t>(size))
    std::abort();

  BmpImage record;
  const bmp::Outcome first = load(record);
  const bmp::Outcome expected =
      bmp::modelLoad(std::vector<uint8_t>(data, data + size), bmp::Outcome{});
  if (!same(first, expected)) {
    std::fprintf(
        stderr,
        "reader / model: result %d/%d, rows %d/%d, cols %d/%d, buffer %d/%d, %zu/%zu bytes, "
        "%zu/%zu characters printed\n",
        first.result, expected.result, first.rows, expected.rows, first.cols, expected.cols,
        first.hasBuffer, expected.hasBuffer, first.pixels.size(), expected.pixels.size(),
        first.text.size(), expected.text.size());
    std::abort();
  }
  if (!same(load(record), first)) std::abort();  // a reload into the same record differs
  return 0;
}
