// make_test_bmp FILE WIDTH HEIGHT: writes a generated 24-bit BMP (see test_bmp.h).
#include <cstdio>
#include <cstdlib>

#include "test_bmp.h"

int main(int argc, char **argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s FILE WIDTH HEIGHT\n", argv[0]);
    return 2;
  }
  const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
  if (width <= 0 || height <= 0 || !writeTestBmp(argv[1], width, height)) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
