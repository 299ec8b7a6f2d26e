// A model of the BMP reader that reads the file one byte at a time, each byte past the end
// being 0xFF, with no block, no seek and no end-of-file test: the definition that the real
// reader, which reads in blocks, must match byte for byte. Used by the tests and the fuzzer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bmp {

// What a load gives: its result, what the record holds afterwards and the text printed.
struct Outcome {
  bool result = false;
  int32_t rows = 0, cols = 0;
  bool hasBuffer = false;
  std::vector<uint8_t> pixels;
  std::string text;
};

// The outcome of loading `file` into a record that held `before`.
Outcome modelLoad(const std::vector<uint8_t> &file, const Outcome &before);

// What a load of a file with these bytes prints; nothing for a file that cannot be opened.
std::string printedFor(const std::optional<std::vector<uint8_t>> &file);

}  // namespace bmp
