/*
 * Compares the top rows of two screenshots byte by byte; a negative count is refused before it
 * becomes a huge size_t.
 */
#include <algorithm>

#include "e2e.h"

namespace e2e {

bool sameRows(const Image &a, const Image &b, int rows) {
  if (rows < 0 || a.width != b.width || a.height < rows || b.height < rows) return false;
  const size_t bytes = static_cast<size_t>(rows) * a.width * 3;
  return std::equal(a.rgb.begin(), a.rgb.begin() + bytes, b.rgb.begin());
}

}  // namespace e2e
