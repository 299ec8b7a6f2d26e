/*
 * Turns numbers into the strings the pages quote; num does the rounding and matrixRows lines its
 * results up in columns.
 */
#include "page_figures.h"

#include "page_text.h"

namespace pages {

std::string num(double v, int decimals) {
  const std::string text = printed("%.*f", decimals, v);
  // With two decimals -0.001 prints as "-0.00": nothing but zeros and the point follow the sign,
  // so the sign is dropped.
  const bool negativeZero = text[0] == '-' && text.find_first_not_of("0.", 1) == std::string::npos;
  return negativeZero ? text.substr(1) : text;
}

std::string matrixRows(const lighting::Mat4 &m) {
  std::string out = "```\n";
  for (int row = 0; row < 4; ++row)  // column-major
    out += printed("|%12s%12s%12s%12s |\n", num(m[row]).c_str(), num(m[4 + row]).c_str(),
                   num(m[8 + row]).c_str(), num(m[12 + row]).c_str());
  return out + "```";
}

std::string bound(double d, double limit) {
  return d < limit ? printed("less than %g", limit) : printed("%.1e", d);
}

}  // namespace pages
