// Standard output captured at the file descriptor, so that what printf writes is seen byte
// for byte, and a test's body run in a folder of its own.
#pragma once

#include <functional>
#include <string>

#include "temp_folder.h"

// Runs `body` with file descriptor 1 redirected to a temporary file; returns what was written.
std::string captureStdout(const std::function<void()> &body);

// Runs `body` in `dir` as the working directory, and returns to the previous one after.
void inDirectory(const std::string &dir, const std::function<void()> &body);
