#pragma once

#include <cstddef>
#include <cstdint>

// A new, uninitialised buffer of `bytes` bytes for a record's pixels, or nullptr when there
// is no memory for it. Its pages are first touched as the file is read into it, and a large
// one asks for huge pages, which makes that first touch an order of magnitude cheaper where
// the system grants them. Where the system has huge-page advice, a large buffer (32 MiB or
// more) is mapped on its own, aligned to a huge page so that every page of it can be one; any
// other comes from new[], so a new[] buffer of fewer bytes may stand in for one from here.
uint8_t *newPixelBuffer(size_t bytes);

// Frees a buffer from newPixelBuffer(bytes) (nullptr does nothing); `bytes` must be the same.
void freePixelBuffer(uint8_t *buffer, size_t bytes);
