/*
 * Fills a page's template with its figures and writes the results out. The PageText constructor
 * splits a .md.in into sections held by name, and its call operator copies one with the keys
 * replaced. Trouble that would spoil a page goes through fail, which ends the process, while
 * within and samePicture report a difference and return false, leaving the verdict to their
 * caller.
 */
#include "page_text.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "picture_comparison.h"

namespace pages {

void fail(const std::string &what) {
  std::fprintf(stderr, "page-maker: %s\n", what.c_str());
  std::exit(1);
}

void run(const std::string &command) {
  if (std::system(command.c_str()) != 0) fail("failed: " + command);
}

bool within(double by, double bound, const std::string &what) {
  // A value equal to the bound passes; a NaN compares false and so is reported as off.
  if (by <= bound) return true;
  std::fprintf(stderr, "page-maker: %s by %g, more than %g\n", what.c_str(), by, bound);
  return false;
}

PageText::PageText(const std::string &page) {
  const std::string path = std::string(PAGES_DIR) + "/" + page + "/" + page + ".md.in";
  std::ifstream file(path);
  if (!file) fail("cannot read " + path);
  std::string line, *section = nullptr;
  while (std::getline(file, line)) {
    // Lines before the first "@" belong to no section and are dropped; a name that comes twice
    // goes on filling the same section.
    if (line.rfind('@', 0) == 0)
      section = &sections_[line.substr(1)];
    else if (section != nullptr)
      *section += line + "\n";
  }
}

namespace {

// The key at `open`, a '{': the word in braces there, or "" where they hold anything else.
std::string keyAt(const std::string &text, size_t open) {
  const size_t close = text.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_", open + 1);
  if (close == std::string::npos || close == open + 1 || text[close] != '}') return "";
  return text.substr(open + 1, close - open - 1);
}

}  // namespace

// Only a word in braces is a key, so that the page may show braces of its own.
std::string PageText::operator()(const std::string &name, const Values &values) const {
  const auto section = sections_.find(name);
  if (section == sections_.end()) fail("the page has no section @" + name);
  const std::string &text = section->second;
  std::string out;
  size_t at = 0;
  // The search runs over the template and not over `out`, so braces inside a value are never taken
  // for keys. A brace that is no key leaves `at` alone and is copied with the text after it.
  for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
    const std::string key = keyAt(text, open);
    if (key.empty()) continue;
    const auto value = values.find(key);
    if (value == values.end()) fail("no value for {" + key + "} in @" + name);
    out += text.substr(at, open - at) + value->second;
    // Two more for the braces: "{xe}" found at 10 is passed by going on from 14.
    at = open + key.size() + 2;
  }
  return out + text.substr(at);
}

// Takes off the "\n" that the constructor puts after each line; for an empty section size() - 1
// wraps round and the result is empty.
std::string inlined(const std::string &section) { return section.substr(0, section.size() - 1); }

std::string anchor(const std::string &heading) {
  std::string out;
  for (char c : heading)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-')
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    else if (c == ' ')
      out += '-';
  return out;
}

void writePage(const std::string &path, const std::string &text) {
  const size_t end = text.find_last_not_of('\n');
  std::ofstream page(path, std::ios::binary);
  page << text.substr(0, end == std::string::npos ? 0 : end + 1) << "\n";
  if (!page.flush()) fail("could not write " + path);
}

void writePicture(const std::string &path, const pictures::Image &image) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  if (!pictures::writePng(image, path)) fail("could not write " + path);
}

bool samePicture(const std::string &committed, const std::string &made, const std::string &folder) {
  const auto a = pictures::readPng(committed), b = pictures::readPng(made);
  if (!a || !b) fail("could not read " + (a ? made : committed));
  // Rounded down: a picture of 640 × 480 may have 153 differing pixels.
  const long allowed = static_cast<long>(b->width) * b->height / 2000;  // 0.05 %
  const std::string name = std::filesystem::path(made).stem().string();
  const pictures::Comparison same = pictures::compare(
      *a, *b, {8, pictures::Measure::largestChannel, allowed}, {name, "committed", "made"}, folder);
  if (!same.matches) std::fprintf(stderr, "page-maker: %s\n", same.report.c_str());
  return same.matches;
}

}  // namespace pages
