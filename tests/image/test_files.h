// A private temporary folder per test, and standard output captured at the file
// descriptor, so that what printf writes is seen byte for byte.
#pragma once

#include <functional>
#include <string>

#include "temp_folder.h"

// In memory (/dev/shm) where there is one and $TMPDIR is not set: the reader tests write
// thousands of small files, and there that takes a tenth of the time it takes on a disk.
class TempDir : public TempFolder {
public:
  TempDir();
};

// Runs `body` with file descriptor 1 redirected to a temporary file; returns what was written.
std::string captureStdout(const std::function<void()> &body);

// Runs `body` in `dir` as the working directory, and returns to the previous one after.
void inDirectory(const std::string &dir, const std::function<void()> &body);
