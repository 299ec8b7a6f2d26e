/*
 * Names a check's folder under TEST_OUTPUT and saves pictures there, making the folder on the way.
 */
#include "output_folder.h"

#include <filesystem>
#include <system_error>

namespace pictures {

std::string outputFolder(const std::string &check) {
  return std::string(TEST_OUTPUT) + "/" + check;
}

std::optional<std::string> keep(const Image &image, const std::string &folder,
                                const std::string &name) {
  std::error_code ignored;
  // A folder that cannot be made shows up as a failed write below.
  std::filesystem::create_directories(folder, ignored);
  const std::string path = folder + "/" + name;
  if (!writePng(image, path)) return std::nullopt;
  return path;
}

}  // namespace pictures
