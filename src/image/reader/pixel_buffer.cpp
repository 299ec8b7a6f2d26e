#include "image/pixel_buffer.h"

#include <new>

// madvise is POSIX's (Windows has none) and its huge-page advice Linux's alone; without them
// the buffer is left to the system.
#if defined(__has_include)
#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif
#endif

namespace {

#ifdef MADV_HUGEPAGE

// Below this size the C library's heap keeps a freed buffer for the next one of its size
// (glibc's threshold for mapping a request on its own grows to this), so a load that follows
// another reuses pages already touched, which no fresh buffer can beat. From this size up,
// new[] maps fresh pages every time anyway. The fuzzer's build makes it small, so that inputs
// of a few KiB reach both kinds of buffer.
#ifndef BMP_READER_ALIGNED_BUFFER_BYTES
#define BMP_READER_ALIGNED_BUFFER_BYTES (size_t{32} << 20)
#endif
constexpr size_t mappedPixelBufferBytes = BMP_READER_ALIGNED_BUFFER_BYTES;

constexpr uintptr_t hugePage = uintptr_t{1} << 21;

uintptr_t hugePageUp(uintptr_t address) { return (address + hugePage - 1) & ~(hugePage - 1); }

size_t mappedLength(size_t bytes) { return hugePageUp(bytes); }

// Maps one huge page more than the buffer needs and gives back what lies before the first
// huge-page boundary and after the buffer's last huge page.
uint8_t *newAlignedBuffer(size_t bytes) {
  const size_t length = mappedLength(bytes);
  void *mapped =
      mmap(nullptr, length + hugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const uintptr_t raw = reinterpret_cast<uintptr_t>(mapped), start = hugePageUp(raw);
  if (start > raw) munmap(mapped, start - raw);
  if (raw + hugePage > start)
    munmap(reinterpret_cast<void *>(start + length), raw + hugePage - start);
  madvise(reinterpret_cast<void *>(start), length, MADV_HUGEPAGE);
  return reinterpret_cast<uint8_t *>(start);
}

#endif

void preferHugePages(uint8_t *buffer, size_t bytes) {
#ifdef MADV_HUGEPAGE
  // Only the whole huge pages inside the buffer can be advised.
  const uintptr_t start = hugePageUp(reinterpret_cast<uintptr_t>(buffer));
  const uintptr_t end = (reinterpret_cast<uintptr_t>(buffer) + bytes) & ~(hugePage - 1);
  if (end > start) madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
#else
  (void)buffer;
  (void)bytes;
#endif
}

}  // namespace

uint8_t *newPixelBuffer(size_t bytes) {
#ifdef MADV_HUGEPAGE
  if (bytes >= mappedPixelBufferBytes) return newAlignedBuffer(bytes);
#endif
  uint8_t *buffer = new (std::nothrow) uint8_t[bytes];
  if (buffer) preferHugePages(buffer, bytes);
  return buffer;
}

void freePixelBuffer(uint8_t *buffer, size_t bytes) {
#ifdef MADV_HUGEPAGE
  if (buffer && bytes >= mappedPixelBufferBytes) {
    munmap(buffer, mappedLength(bytes));
    return;
  }
#else
  (void)bytes;
#endif
  delete[] buffer;
}
