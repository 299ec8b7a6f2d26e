/*
 * Creates a uniquely named folder under TMPDIR, or under the caller's fallback when that is unset
 * or empty, and removes it with its contents on destruction.
 */
#include "temp_folder.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace {

std::string baseFolder(const std::string &fallback) {
  const char *base = std::getenv("TMPDIR");
  return base && *base ? base : fallback;
}

}  // namespace

TempFolder::TempFolder(const std::string &prefix, const std::string &fallback) {
  std::string pattern = baseFolder(fallback) + "/" + prefix + "-XXXXXX";
  // mkdtemp writes the final name into pattern.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}
