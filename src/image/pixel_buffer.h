#pragma once

#include <cstddef>
#include <cstdint>

// A new, uninitialised buffer of `bytes` bytes for a record's pixels, or nullptr when there
// is no memory for it. Its pages are first touched as the file is read into it, and a large
// one asks for huge pages, which makes that first touch an order of magnitude cheaper where
// the system grants them. Where the system has huge-page advice, a buffer of
// `mappedPixelBufferBytes` or more is mapped on its own, aligned to a huge page so that every
// page of it can be one; any other comes from new[], so a new[] buffer of fewer bytes may
// stand in for one from here.
uint8_t *newPixelBuffer(size_t bytes);

// Frees a buffer from newPixelBuffer(bytes) (nullptr does nothing); `bytes` must be the same.
void freePixelBuffer(uint8_t *buffer, size_t bytes);

// Below this size the C library's heap keeps a freed buffer for the next one of its size
// (glibc's threshold for mapping a request on its own grows to this), so a load that follows
// another reuses pages already touched, which no fresh buffer can beat. From this size up,
// new[] maps fresh pages every time anyway.
constexpr size_t mappedPixelBufferBytes = size_t{32} << 20;
