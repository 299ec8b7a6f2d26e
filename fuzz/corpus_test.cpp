// The fuzzer's seed corpus (corpus/) against the reader tests' named files (bmp_cases.h).
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "bmp_cases.h"
#include "bmp_writer.h"

namespace {

using bmp::Bytes;

// The fuzzer's seed corpus is exactly the named files, as make_bmp_corpus writes them: a case
// added, changed or dropped since the corpus was last written shows here.
TEST(BmpTableCoverage, FuzzCorpusIsTheNamedFiles) {
  const std::string rewrite =
      "; write the corpus anew: rm " FUZZ_CORPUS_DIR "/*.bmp && make_bmp_corpus " FUZZ_CORPUS_DIR;
  std::set<std::string> expected;
  for (const bmp::NamedFile &file : bmp::namedFiles()) {
    const std::string name = std::string(file.name) + ".bmp";
    expected.insert(name);
    const std::optional<Bytes> seeded = bmp::readFile(FUZZ_CORPUS_DIR "/" + name);
    EXPECT_TRUE(seeded && *seeded == file.bytes()) << name << " differs or is missing" << rewrite;
  }
  for (const std::filesystem::directory_entry &entry :
       std::filesystem::directory_iterator(FUZZ_CORPUS_DIR)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(expected.count(name)) << name << " is no named file" << rewrite;
  }
}

}  // namespace
