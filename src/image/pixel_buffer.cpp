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

void preferHugePages(uint8_t *buffer, size_t bytes) {
#ifdef MADV_HUGEPAGE
  // Only the whole huge pages inside the buffer can be advised.
  constexpr uintptr_t kHugePage = uintptr_t{1} << 21;
  const uintptr_t start = (reinterpret_cast<uintptr_t>(buffer) + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(buffer) + bytes) & ~(kHugePage - 1);
  if (end > start) madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
#else
  (void)buffer;
  (void)bytes;
#endif
}

}  // namespace

uint8_t *newPixelBuffer(size_t bytes) {
  uint8_t *buffer = new (std::nothrow) uint8_t[bytes];
  if (buffer) preferHugePages(buffer, bytes);
  return buffer;
}
