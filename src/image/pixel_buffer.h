#pragma once

#include <cstddef>
#include <cstdint>

// A new, uninitialised buffer of `bytes` bytes for a record's pixels, or nullptr when there
// is no memory for it. Its pages are first touched as the file is read into it; a large one
// asks for huge pages, which makes that first touch an order of magnitude cheaper where the
// system grants them. Freed with delete[].
uint8_t *newPixelBuffer(size_t bytes);
