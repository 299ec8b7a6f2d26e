// The swap runs over every byte of an image, so on x86 it takes 16 pixels (48 bytes, three
// vectors) per step with SSSE3 byte shuffles when the processor has them. Each output vector
// takes its bytes from its own input vector and one byte from a neighbour, so no load
// overlaps an earlier store.
#include "image/bgr_swap.h"

#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define VIEWER_HAVE_SSSE3_SWAP 1
#endif

namespace {

void swapEachPixel(uint8_t *pixel, size_t count) {
  for (size_t i = 0; i < count; ++i, pixel += 3) std::swap(pixel[0], pixel[2]);
}

#ifdef VIEWER_HAVE_SSSE3_SWAP

constexpr char kNone = -128;  // a shuffle index with the top bit set gives 0

// Returns the pixels left over after the last whole group of 16.
__attribute__((target("ssse3"))) size_t swapGroupsOf16(uint8_t *bytes, size_t count) {
  // Output bytes 0..15 come from input bytes 0..15, and byte 15 (red of pixel 5) from 17.
  const __m128i first = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, kNone);
  const __m128i firstFromSecond = _mm_setr_epi8(kNone, kNone, kNone, kNone, kNone, kNone, kNone,
                                                kNone, kNone, kNone, kNone, kNone, kNone, kNone,
                                                kNone, 1);
  // Bytes 16..31: byte 17 comes from 15, byte 30 from 32.
  const __m128i second = _mm_setr_epi8(0, kNone, 4, 3, 2, 7, 6, 5, 10, 9, 8, 13, 12, 11, kNone, 15);
  const __m128i secondFromFirst = _mm_setr_epi8(kNone, 15, kNone, kNone, kNone, kNone, kNone,
                                                kNone, kNone, kNone, kNone, kNone, kNone, kNone,
                                                kNone, kNone);
  const __m128i secondFromThird = _mm_setr_epi8(kNone, kNone, kNone, kNone, kNone, kNone, kNone,
                                                kNone, kNone, kNone, kNone, kNone, kNone, kNone,
                                                0, kNone);
  // Bytes 32..47: byte 32 comes from 30.
  const __m128i third = _mm_setr_epi8(kNone, 3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10, 15, 14, 13);
  const __m128i thirdFromSecond = _mm_setr_epi8(14, kNone, kNone, kNone, kNone, kNone, kNone,
                                                kNone, kNone, kNone, kNone, kNone, kNone, kNone,
                                                kNone, kNone);
  for (; count >= 16; count -= 16, bytes += 48) {
    __m128i *v = reinterpret_cast<__m128i *>(bytes);
    const __m128i a = _mm_loadu_si128(v), b = _mm_loadu_si128(v + 1), c = _mm_loadu_si128(v + 2);
    const __m128i x = _mm_or_si128(_mm_shuffle_epi8(a, first), _mm_shuffle_epi8(b, firstFromSecond));
    const __m128i y = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(b, second),
                                                _mm_shuffle_epi8(a, secondFromFirst)),
                                   _mm_shuffle_epi8(c, secondFromThird));
    const __m128i z = _mm_or_si128(_mm_shuffle_epi8(c, third), _mm_shuffle_epi8(b, thirdFromSecond));
    _mm_storeu_si128(v, x);
    _mm_storeu_si128(v + 1, y);
    _mm_storeu_si128(v + 2, z);
  }
  return count;
}

bool haveSsse3() {
  static const bool have = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));
  return have;
}

#endif

}  // namespace

void swapRedAndBlue(uint8_t *pixels, size_t count) {
#ifdef VIEWER_HAVE_SSSE3_SWAP
  if (haveSsse3()) {
    const size_t left = swapGroupsOf16(pixels, count);
    swapEachPixel(pixels + 3 * (count - left), left);
    return;
  }
#endif
  swapEachPixel(pixels, count);
}
