// What every page's maker shares besides the capture: the page's own content, read from its
// PAGE.md.in, the page written from it, and its pictures held to the committed ones.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace pages {

using Values = std::map<std::string, std::string>;

// The pages this maker makes, into the folder `out`: PAGE.md and the pictures in PAGE/.
[[noreturn]] void makeLightingPage(const std::string &out);
bool makeFramePage(const std::string &out, const std::string &self);  // self: this program
// The frame page's recordings run this program under apitrace with the viewer in it.
[[noreturn]] void recordFrames(bool moved);

// Says why on standard error and ends the run with status 1.
[[noreturn]] void fail(const std::string &what);
// Runs the shell command; fails when it does.
void run(const std::string &command);

// A PAGE.md.in: sections, each begun by a line "@name" and running to the next, of Markdown in
// which "{key}" stands for a value the maker gives.
class PageText {
public:
  explicit PageText(const std::string &page);  // pages/PAGE/PAGE.md.in; exits when unreadable
  // The section, its keys filled in; exits on a section or a key it is not given.
  std::string operator()(const std::string &name, const Values &values = {}) const;

private:
  std::map<std::string, std::string> sections_;
};

// The page's text with its trailing blank lines dropped, ending in one line break.
bool writePage(const std::string &path, const std::string &text);

// Whether the picture `made` differs from `committed` by no more than llvmpipe's rounding on
// another CPU explains: a pixel differs when a channel moves by more than 3 %, and at most
// 0.5 % of the pixels may differ; a moved mark or a changed colour moves thousands.
bool samePicture(const std::string &committed, const std::string &made);

}  // namespace pages
