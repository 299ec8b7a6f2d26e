#pragma once

#include <cstddef>
#include <cstdint>

// Writes `count` pixels of three bytes each from `bgr` to `rgb`, turned from B G R into R G B
// (or back). The two may be the very same bytes, but must not otherwise overlap.
void copySwappingRedAndBlue(uint8_t *rgb, const uint8_t *bgr, size_t count);

// The same in place.
void swapRedAndBlue(uint8_t *pixels, size_t count);
