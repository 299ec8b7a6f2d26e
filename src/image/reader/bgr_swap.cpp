// The swap runs over every byte of an image, so on x86 it works on whole vectors when the
// processor allows: 40 pixels per step with AVX-512's byte permute, then 32 (96 bytes) per
// step with AVX2, then 16 (48 bytes) with SSSE3, then one at a time. In AVX2's and SSSE3's
// groups of 48 bytes, held as three 16-byte vectors, each output vector takes its bytes from
// its own input vector by a byte shuffle, and one or two bytes from a neighbour. AVX2 runs
// two such groups side by side, one in each 128-bit lane, after moving the lanes into place.
// Every step loads all its input before it stores, and stores nothing past it, so the output
// may be the input itself.
#include "image/bgr_swap.h"

// The vector paths need GCC's or Clang's per-function targets and processor checks; other
// compilers (Visual Studio among them) take the pixel-at-a-time path.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#include <immintrin.h>
#define VIEWER_X86_VECTOR_SWAP 1
#endif

namespace {

void swapEachPixel(uint8_t *rgb, const uint8_t *bgr, size_t count) {
  for (size_t i = 0; i < count; ++i, rgb += 3, bgr += 3) {
    const uint8_t blue = bgr[0], green = bgr[1], red = bgr[2];
    rgb[0] = red;
    rgb[1] = green;
    rgb[2] = blue;
  }
}

#ifdef VIEWER_X86_VECTOR_SWAP

constexpr char none = -128;  // takes no byte: a shuffle index with the top bit set gives 0

// Shuffles for one group of 48 bytes, output vector by output vector: vector 0 takes byte 15
// (red of pixel 5) from byte 1 of vector 1; vector 1 takes byte 1 from byte 15 of vector 0 and
// byte 14 from byte 0 of vector 2; vector 2 takes byte 0 from byte 14 of vector 1.
#define SWAP_OWN_0 2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, none
#define SWAP_0_FROM_1 \
  none, none, none, none, none, none, none, none, none, none, none, none, none, none, none, 1
#define SWAP_OWN_1 0, none, 4, 3, 2, 7, 6, 5, 10, 9, 8, 13, 12, 11, none, 15
#define SWAP_1_FROM_0 \
  none, 15, none, none, none, none, none, none, none, none, none, none, none, none, none, none
#define SWAP_1_FROM_2 \
  none, none, none, none, none, none, none, none, none, none, none, none, none, none, 0, none
#define SWAP_OWN_2 none, 3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10, 15, 14, 13
#define SWAP_2_FROM_1 \
  14, none, none, none, none, none, none, none, none, none, none, none, none, none, none, none

// Each returns the pixels left over after its last whole group.
__attribute__((target("ssse3"))) size_t swapGroupsOf16(uint8_t *rgb, const uint8_t *bgr,
                                                       size_t count) {
  const __m128i own0 = _mm_setr_epi8(SWAP_OWN_0), from1 = _mm_setr_epi8(SWAP_0_FROM_1);
  const __m128i own1 = _mm_setr_epi8(SWAP_OWN_1), from0 = _mm_setr_epi8(SWAP_1_FROM_0),
                from2 = _mm_setr_epi8(SWAP_1_FROM_2);
  const __m128i own2 = _mm_setr_epi8(SWAP_OWN_2), from1Of2 = _mm_setr_epi8(SWAP_2_FROM_1);
  for (; count >= 16; count -= 16, rgb += 48, bgr += 48) {
    const __m128i *in = reinterpret_cast<const __m128i *>(bgr);
    __m128i *v = reinterpret_cast<__m128i *>(rgb);
    const __m128i a = _mm_loadu_si128(in), b = _mm_loadu_si128(in + 1), c = _mm_loadu_si128(in + 2);
    _mm_storeu_si128(v, _mm_or_si128(_mm_shuffle_epi8(a, own0), _mm_shuffle_epi8(b, from1)));
    _mm_storeu_si128(
        v + 1, _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(b, own1), _mm_shuffle_epi8(a, from0)),
                            _mm_shuffle_epi8(c, from2)));
    _mm_storeu_si128(v + 2, _mm_or_si128(_mm_shuffle_epi8(c, own2), _mm_shuffle_epi8(b, from1Of2)));
  }
  return count;
}

__attribute__((target("avx2"))) size_t swapGroupsOf32(uint8_t *rgb, const uint8_t *bgr,
                                                      size_t count) {
  const __m256i own0 = _mm256_setr_epi8(SWAP_OWN_0, SWAP_OWN_0),
                from1 = _mm256_setr_epi8(SWAP_0_FROM_1, SWAP_0_FROM_1);
  const __m256i own1 = _mm256_setr_epi8(SWAP_OWN_1, SWAP_OWN_1),
                from0 = _mm256_setr_epi8(SWAP_1_FROM_0, SWAP_1_FROM_0),
                from2 = _mm256_setr_epi8(SWAP_1_FROM_2, SWAP_1_FROM_2);
  const __m256i own2 = _mm256_setr_epi8(SWAP_OWN_2, SWAP_OWN_2),
                from1Of2 = _mm256_setr_epi8(SWAP_2_FROM_1, SWAP_2_FROM_1);
  for (; count >= 32; count -= 32, rgb += 96, bgr += 96) {
    const __m256i *in = reinterpret_cast<const __m256i *>(bgr);
    __m256i *v = reinterpret_cast<__m256i *>(rgb);
    // Memory holds 16-byte vectors g0.0 g0.1 g0.2 g1.0 g1.1 g1.2 of the groups g0 and g1.
    const __m256i p = _mm256_loadu_si256(in), q = _mm256_loadu_si256(in + 1),
                  r = _mm256_loadu_si256(in + 2);
    const __m256i a = _mm256_permute2x128_si256(p, q, 0x30);  // g0.0 | g1.0
    const __m256i b = _mm256_permute2x128_si256(p, r, 0x21);  // g0.1 | g1.1
    const __m256i c = _mm256_permute2x128_si256(q, r, 0x30);  // g0.2 | g1.2
    const __m256i x = _mm256_or_si256(_mm256_shuffle_epi8(a, own0), _mm256_shuffle_epi8(b, from1));
    const __m256i y = _mm256_or_si256(
        _mm256_or_si256(_mm256_shuffle_epi8(b, own1), _mm256_shuffle_epi8(a, from0)),
        _mm256_shuffle_epi8(c, from2));
    const __m256i z =
        _mm256_or_si256(_mm256_shuffle_epi8(c, own2), _mm256_shuffle_epi8(b, from1Of2));
    _mm256_storeu_si256(v, _mm256_permute2x128_si256(x, y, 0x20));      // g0.0 | g0.1
    _mm256_storeu_si256(v + 1, _mm256_permute2x128_si256(z, x, 0x30));  // g0.2 | g1.0
    _mm256_storeu_si256(v + 2, _mm256_permute2x128_si256(y, z, 0x31));  // g1.1 | g1.2
  }
  return count;
}

// With AVX-512's byte permute (VBMI), one permute turns 10 pixels around: each 32-byte step
// starts 30 bytes after the last and keeps its last two bytes as they were, for the next step
// to write. The next four steps are loaded before the current four are stored, so that in
// place no load reads what an unfinished store is writing (nor waits for it). Fewer
// instructions count here because the reader swaps its blocks while they are in the cache.
#define VIEWER_VBMI_TARGET __attribute__((target("avx512vbmi,avx512vl,avx512bw,avx512f")))

VIEWER_VBMI_TARGET __m256i load32(const uint8_t *at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at));
}

// The zeroing form with every byte kept is the plain permute (GCC's plain form warns of its
// own undefined input).
VIEWER_VBMI_TARGET void storePermuted(uint8_t *at, __m256i order, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i *>(at),
                      _mm256_maskz_permutexvar_epi8(~__mmask32{0}, order, v));
}

VIEWER_VBMI_TARGET size_t swapGroupsOf10(uint8_t *rgb, const uint8_t *bgr, size_t count) {
  const __m256i order =
      _mm256_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 17, 16, 15, 20, 19, 18, 23,
                       22, 21, 26, 25, 24, 29, 28, 27, 30, 31);
  // Four steps span 120 bytes and touch 2 more: as many fours as fit wholly in the pixels.
  const size_t fours = count == 0 ? 0 : (3 * count - 2) / 120;
  if (fours == 0) return count;
  __m256i a = load32(bgr), b = load32(bgr + 30), c = load32(bgr + 60), d = load32(bgr + 90);
  for (size_t i = 1; i < fours; ++i, rgb += 120, bgr += 120) {
    const __m256i e = load32(bgr + 120), f = load32(bgr + 150), g = load32(bgr + 180),
                  h = load32(bgr + 210);
    storePermuted(rgb, order, a), storePermuted(rgb + 30, order, b);
    storePermuted(rgb + 60, order, c), storePermuted(rgb + 90, order, d);
    a = e, b = f, c = g, d = h;
  }
  storePermuted(rgb, order, a), storePermuted(rgb + 30, order, b);
  storePermuted(rgb + 60, order, c), storePermuted(rgb + 90, order, d);
  return count - 40 * fours;
}

struct VectorUnits {
  bool avx512vbmi, avx2, ssse3;
};

VectorUnits vectorUnits() {
  __builtin_cpu_init();
  return {__builtin_cpu_supports("avx512vbmi") != 0 && __builtin_cpu_supports("avx512vl") != 0,
          __builtin_cpu_supports("avx2") != 0, __builtin_cpu_supports("ssse3") != 0};
}

#endif

}  // namespace

void copySwappingRedAndBlue(uint8_t *rgb, const uint8_t *bgr, size_t count) {
#ifdef VIEWER_X86_VECTOR_SWAP
  static const VectorUnits units = vectorUnits();
  size_t left = count;
  auto done = [&] { return 3 * (count - left); };
  if (units.avx512vbmi) left = swapGroupsOf10(rgb, bgr, left);
  if (units.avx2) left = swapGroupsOf32(rgb + done(), bgr + done(), left);
  if (units.ssse3) left = swapGroupsOf16(rgb + done(), bgr + done(), left);
  swapEachPixel(rgb + done(), bgr + done(), left);
#else
  swapEachPixel(rgb, bgr, count);
#endif
}

void swapRedAndBlue(uint8_t *pixels, size_t count) {
  copySwappingRedAndBlue(pixels, pixels, count);
}
