/*
 * Words figures and lists for closing lines; glErrorWords() builds on counted() and that on
 * grouped(), so error counts get their commas too.
 */
#include "report_text.h"

#include <cstdio>
#include <cstdlib>

namespace reliability {

std::string grouped(long value) {
  std::string digits = std::to_string(std::labs(value));
  // Works from the right, so an insertion never shifts a position still to come: 1234567 becomes
  // 1234,567, then 1,234,567.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
  return value < 0 ? "-" + digits : digits;
}

std::string listed(const std::vector<std::string> &items) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
    text += items[i];
  }
  return text;
}

std::string counted(long value, const std::string &one, const std::string &many) {
  return grouped(value) + " " + (value == 1 ? one : many);
}

std::string glErrorWords(unsigned long errors, unsigned firstError) {
  if (errors == 0) return "no GL error";
  char first[16];
  std::snprintf(first, sizeof first, "0x%04x", firstError);
  return counted(static_cast<long>(errors), "GL error", "GL errors") + " (the first " + first +
         ")";
}

}  // namespace reliability
