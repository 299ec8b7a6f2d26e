#include <filesystem>

#include "e2e.h"

namespace e2e {

// In the temporary folder itself, not in a test's own folder, which goes when the test ends.
std::optional<std::string> keepPicture(const Image &image, const std::string &name) {
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  if (!image.writePng(path)) return std::nullopt;
  return path;
}

}  // namespace e2e
