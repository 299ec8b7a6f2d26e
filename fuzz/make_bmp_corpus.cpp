// make_bmp_corpus OUTPUT_DIR
// Writes the fuzzer's seed files: the reader tests' named BMPs (bmp_cases.h), one NAME.bmp each.
// BmpTableCoverage.FuzzCorpusIsTheNamedFiles fails until fuzz/corpus/ is written anew after
// a change to the list: rm fuzz/corpus/*.bmp && build/fuzz/make_bmp_corpus fuzz/corpus
#include <string>

#include "bmp_cases.h"

int main(int argc, char **argv) {
  if (argc != 2) return 2;
  for (const bmp::NamedFile &file : bmp::namedFiles())
    bmp::writeFile(std::string(argv[1]) + "/" + file.name + ".bmp", file.bytes());
  return 0;
}
