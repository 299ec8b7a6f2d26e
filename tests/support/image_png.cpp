#include "e2e.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace e2e {

// Written as a binary PPM and converted by ImageMagick, which keeps this library free of
// an image codec; these files only serve failure reports.
bool Image::writePng(const std::string &path) const {
  if (width <= 0 || height <= 0) return false;
  char ppm[] = "/tmp/e2e-grab-XXXXXX";
  int fd = mkstemp(ppm);
  if (fd < 0) return false;
  FILE *f = fdopen(fd, "wb");
  if (!f) {
    close(fd);
    unlink(ppm);
    return false;
  }
  std::fprintf(f, "P6\n%d %d\n255\n", width, height);
  bool written = std::fwrite(rgb.data(), 1, rgb.size(), f) == rgb.size();
  written = std::fclose(f) == 0 && written;
  bool converted = false;
  if (written) {
    Process convert({"convert", std::string("ppm:") + ppm, "png:" + path});
    std::optional<int> status = convert.waitExit();
    converted = status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
  }
  unlink(ppm);
  return converted;
}

}  // namespace e2e
