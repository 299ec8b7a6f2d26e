/*
 * Formats numbers, vectors, colours and matrices as page text. The fixed-decimal forms all go
 * through num, so they share its treatment of negative zero; shortNum and difference switch to
 * scientific notation for some values.
 */
#include "page_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace lighting {

namespace {

// Below this a difference is reported only as being below it.
constexpr double smallDifference = 1e-6;

}  // namespace

// With 3 decimals, -0.0004 prints as "-0.000" and loses its sign, while "-0.001" keeps it.
std::string num(double v, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  // A value that rounds to zero prints as 0.000000 whatever its sign.
  if (text[0] == '-' && std::strspn(text + 1, "0.") == std::strlen(text + 1)) return text + 1;
  return text;
}

std::string vec(const Vec3 &v, int decimals) {
  return "(" + num(v[0], decimals) + ", " + num(v[1], decimals) + ", " + num(v[2], decimals) +
         ")";
}

std::string rgba(const Vec4 &c, int decimals) {
  return "(" + num(c[0], decimals) + ", " + num(c[1], decimals) + ", " + num(c[2], decimals) +
         ", " + num(c[3], decimals) + ")";
}

std::string rgb(const Vec4 &c, int decimals) { return vec({c[0], c[1], c[2]}, decimals); }

std::string shortNum(double v) {
  // Under half a unit of the last decimal, a nonzero value would print as zero, so it goes out in
  // scientific form.
  if (v != 0.0 && std::fabs(v) < 0.5 * std::pow(10.0, -glDecimals)) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1e", v);
    return text;
  }
  return num(v, glDecimals);
}

std::string shortRgb(const Vec4 &c) {
  return "(" + shortNum(c[0]) + ", " + shortNum(c[1]) + ", " + shortNum(c[2]) + ")";
}

std::string difference(double d) {
  char text[32];
  if (d < smallDifference) {
    std::snprintf(text, sizeof text, "less than %g", smallDifference);
    return text;
  }
  std::snprintf(text, sizeof text, "%.1e", d);
  return text;
}

std::string matrixRows(const Mat4 &m, int decimals) {
  std::string out = "```\n";
  for (int row = 0; row < 4; ++row) {
    out += "|";
    for (int col = 0; col < 4; ++col) {
      // Elements are stored column by column: row 0, column 3 is m[12].
      const std::string n = num(m[col * 4 + row], decimals);
      // Right-aligns to 12 characters; the min keeps the unsigned subtraction from wrapping on
      // longer numbers.
      out += std::string(12 - std::min<size_t>(12, n.size()), ' ') + n;
    }
    out += " |\n";
  }
  return out + "```\n";
}

}  // namespace lighting
