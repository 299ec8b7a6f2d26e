// What every page shares besides the capture: the pages' entry points, its content from
// PAGE.md.in, the page written from it, its pictures held to the committed ones, and the
// maker's few helpers (printed, fail, run).
#pragma once
#include <cstdio>
#include <map>
#include <string>

#include "image.h"

namespace pages {

using Values = std::map<std::string, std::string>;

// Each makes PAGE.md and the pictures in PAGE/ into the folder `out`.
[[noreturn]] void makeLightingPage(const std::string &out);
[[noreturn]] void makeProjectionPage(const std::string &out);
[[noreturn]] void makeTrackballPage(const std::string &out);
[[noreturn]] void makeTutorPage(const std::string &out);
void makeFramePage(const std::string &out, const std::string &self);  // self: this program
[[noreturn]] void recordFrames(bool moved);  // the frame page's recording, under apitrace

// What printf makes of the values: a page's figures, the calls it quotes, its files' names.
template <typename... Values>
std::string printed(const char *format, Values... values) {
  char text[128];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

[[noreturn]] void fail(const std::string &what);  // says why, then exits with status 1
void run(const std::string &command);             // a shell command that must succeed

// True when `by` is at most `bound`; else says what is off by how much, and false.
bool within(double by, double bound, const std::string &what);

// A PAGE.md.in: sections, each begun by a line "@name", of Markdown in which "{key}" stands
// for a value the maker gives.
class PageText {
public:
  explicit PageText(const std::string &page);  // reads pages/PAGE/PAGE.md.in
  // The section with its keys filled in; fails on a section or a key it is not given.
  std::string operator()(const std::string &name, const Values &values = {}) const;

private:
  std::map<std::string, std::string> sections_;
};

// A section's text without its line break, to stand inside a sentence.
std::string inlined(const std::string &section);

// GitHub's anchor for a heading: lower case, spaces to hyphens, other punctuation dropped.
std::string anchor(const std::string &heading);

// The text without its trailing blank lines, ending in one line break.
void writePage(const std::string &path, const std::string &text);

// The picture as a PNG at `path`, its folder made first.
void writePicture(const std::string &path, const pictures::Image &image);

// A pixel differs when a channel moves by more than 3 %; at most 0.05 % of them may: llvmpipe
// at another vector width moves none, while a mark moved by a pixel, or one more ring, moves more.
// Where they differ, both pictures and their difference are left in `folder`.
bool samePicture(const std::string &committed, const std::string &made, const std::string &folder);

}  // namespace pages
