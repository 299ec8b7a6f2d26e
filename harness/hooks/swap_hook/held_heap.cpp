// The heap the process holds, read from inside it (the hook runs in the watched program).
// Resident memory also moves with pages the allocator keeps after a free and with the
// driver's own mappings; the allocator's count of bytes handed out does not, so a leak shows
// in it at once and nothing else does.
#include <dlfcn.h>

#include <cstddef>

#include "swap_hook.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace swap_hook {

long heldHeapKiB() {
  // A program built with AddressSanitizer allocates through the sanitizer's allocator, which
  // the C library's count never sees; the sanitizer runtime, when there is one, keeps its own.
  using AllocatedBytesFn = size_t (*)();
  static const AllocatedBytesFn sanitizer = reinterpret_cast<AllocatedBytesFn>(
      dlsym(RTLD_DEFAULT, "__sanitizer_get_current_allocated_bytes"));
  if (sanitizer) return static_cast<long>(sanitizer() / 1024);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  // Every arena's chunks in use, and the blocks big enough to get mappings of their own.
  const struct mallinfo2 heap = mallinfo2();
  return static_cast<long>((heap.uordblks + heap.hblkhd) / 1024);
#else
  // No allocator count to read here: the report says the heap is unknown.
  return -1;
#endif
}

}  // namespace swap_hook
