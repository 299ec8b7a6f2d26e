#include "temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#ifdef _WIN32
#include <random>
#else
#include <stdlib.h>  // mkdtemp
#include <unistd.h>  // access
#endif

namespace e2e {
namespace {

#ifdef _WIN32
// Windows has no /tmp: the user's own temporary folder (%TMP%, %TEMP%) stands in for it.
std::string baseFolder(TempFolder::Base) {
  const char *base = std::getenv("TMPDIR");
  return base && *base ? base : std::filesystem::temp_directory_path().string();
}

// Windows' C library has no mkdtemp. create_directory makes the folder only where none was,
// so a name another test took is simply drawn again.
std::string makeUniqueFolder(std::string pattern) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (size_t i = pattern.size() - 6; i < pattern.size(); ++i)
      pattern[i] = kLetters[random() % 36];
    if (std::filesystem::create_directory(pattern)) return pattern;
  }
  throw std::runtime_error("no new folder could be made for " + pattern);
}
#else
std::string baseFolder(TempFolder::Base base) {
  const char *chosen = std::getenv("TMPDIR");
  if (chosen && *chosen) return chosen;
  const bool memory = base == TempFolder::inMemory && access("/dev/shm", W_OK | X_OK) == 0;
  return memory ? "/dev/shm" : "/tmp";
}

std::string makeUniqueFolder(std::string pattern) {
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
  return pattern;
}
#endif

}  // namespace

TempFolder::TempFolder(const std::string &prefix, Base base)
    : path_(makeUniqueFolder(baseFolder(base) + "/" + prefix + "-XXXXXX")) {}

TempFolder::~TempFolder() {
  if (kept_) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace e2e
