// make_corpus OUTPUT_DIR
// Writes the fuzzer's seed files: the reader tests' named BMPs (bmp_cases.h), one NAME.bmp each.
#include <string>

#include "bmp_cases.h"

int main(int argc, char **argv) {
  if (argc != 2) return 2;
  for (const bmp::NamedFile &file : bmp::namedFiles())
    bmp::writeFile(std::string(argv[1]) + "/" + file.name + ".bmp", file.bytes());
  return 0;
}
