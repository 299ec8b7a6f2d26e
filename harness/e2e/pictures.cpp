// Screenshots as the tests keep and compare them: a PNG for a failure's report, kept in the
// temporary folder, and the comparison of a window's top rows.
#include "e2e.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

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


// In the temporary folder itself, not in a test's own folder, which goes when the test ends.
std::optional<std::string> keepPicture(const Image &image, const std::string &name) {
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  if (!image.writePng(path)) return std::nullopt;
  return path;
}


bool sameRows(const Image &a, const Image &b, int rows) {
  if (rows < 0 || a.width != b.width || a.height < rows || b.height < rows) return false;
  const size_t bytes = static_cast<size_t>(rows) * a.width * 3;
  return std::equal(a.rgb.begin(), a.rgb.begin() + bytes, b.rgb.begin());
}

}  // namespace e2e
