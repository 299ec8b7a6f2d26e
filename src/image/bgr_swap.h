#pragma once

#include <cstddef>
#include <cstdint>

// Turns `count` pixels of three bytes each, in place, from B G R into R G B (or back).
void swapRedAndBlue(uint8_t *pixels, size_t count);
