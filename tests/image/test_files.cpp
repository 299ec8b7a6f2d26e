#include "test_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

TempDir::TempDir() {
  const char *base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/image-test-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string captureStdout(const std::function<void()> &body) {
  char path[] = "/tmp/image-stdout-XXXXXX";
  const int capture = mkstemp(path);
  if (capture < 0) throw std::runtime_error("mkstemp failed");
  unlink(path);
  std::fflush(stdout);
  const int saved = dup(1);
  dup2(capture, 1);
  body();
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);

  std::string text;
  lseek(capture, 0, SEEK_SET);
  char chunk[4096];
  for (ssize_t n; (n = read(capture, chunk, sizeof chunk)) > 0;) text.append(chunk, n);
  close(capture);
  return text;
}

void inDirectory(const std::string &dir, const std::function<void()> &body) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  body();
  std::filesystem::current_path(previous);
}
