#pragma once

#include <string>

// Writes an uncompressed 24-bit BMP of width × height pixels with the standard 54-byte header
// and a busy, deterministic pattern (so no reader can profit from runs of equal bytes).
bool writeTestBmp(const std::string &path, int width, int height);
