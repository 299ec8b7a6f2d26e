// The heap the process holds, read from inside it (the hook runs in the watched program).
// Resident memory also moves with pages the allocator keeps after a free and with the
// driver's own mappings; the allocator's count of bytes handed out does not, so a leak shows
// in it at once and nothing else does.
#include "swap_hook.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace swap_hook {

long heldHeapKiB() {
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
