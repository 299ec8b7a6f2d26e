// A private temporary folder per test, and standard output captured at the file
// descriptor, so that what printf writes is seen byte for byte.
#pragma once

#include <functional>
#include <string>

class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;

  const std::string &path() const { return path_; }
  std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

// Runs `body` with file descriptor 1 redirected to a temporary file; returns what was written.
std::string captureStdout(const std::function<void()> &body);

// Runs `body` in `dir` as the working directory, and returns to the previous one after.
void inDirectory(const std::string &dir, const std::function<void()> &body);
