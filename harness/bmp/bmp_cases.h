// Small BMP files of every kind the reader meets, each under a name: the reader's table test
// holds each one against what a load of it must give, and make_bmp_corpus writes them all,
// as NAME.bmp, for the fuzzer's seed corpus (fuzz/corpus/).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bmp_writer.h"

namespace bmp {

struct NamedFile {
  const char *name;
  File file;
  size_t keep = SIZE_MAX;  // the file is cut to its first `keep` bytes
  Bytes bytes() const { return encode(file, keep); }
};

const std::vector<NamedFile> &namedFiles();
// Throws std::out_of_range for a name that is not in the list.
const NamedFile &namedFile(const std::string &name);

}  // namespace bmp
