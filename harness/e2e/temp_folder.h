// A private folder for one test or one run, removed with everything in it when the object
// goes. Tests that run in parallel each get their own, so no two share a file name.
#pragma once

#include <string>

class TempFolder {
public:
  // Made as BASE/`prefix`-XXXXXX, BASE being $TMPDIR, or `fallback` when $TMPDIR is unset
  // or empty.
  explicit TempFolder(const std::string &prefix, const std::string &fallback = "/tmp");
  ~TempFolder();
  TempFolder(const TempFolder &) = delete;
  TempFolder &operator=(const TempFolder &) = delete;

  // Leaves the folder and what it holds in place when the object goes, for files that a
  // report names after the run.
  void keep() { kept_ = true; }

  const std::string &path() const { return path_; }
  std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
  std::string path_;
  bool kept_ = false;
};
