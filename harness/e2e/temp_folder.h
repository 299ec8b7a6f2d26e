// A private folder for one test or one run, removed with everything in it when the object
// goes. Tests that run in parallel each get their own, so no two share a file name.
#pragma once

#include <string>

namespace e2e {

class TempFolder {
public:
  // Where the folder goes when $TMPDIR does not say: /tmp, or memory (/dev/shm) where there
  // is one, for tests that write thousands of small files (there that takes a tenth of the
  // time it takes on a disk). Windows has neither: its user's temporary folder serves.
  enum Base { onDisk, inMemory };

  // Made as BASE/`prefix`-XXXXXX.
  explicit TempFolder(const std::string &prefix, Base base = onDisk);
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

}  // namespace e2e
