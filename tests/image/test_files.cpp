#include "test_files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

TempDir::TempDir()
    : TempFolder("image-test", access("/dev/shm", W_OK | X_OK) == 0 ? "/dev/shm" : "/tmp") {}

std::string captureStdout(const std::function<void()> &body) {
  const int capture = memfd_create("captured-stdout", MFD_CLOEXEC);
  if (capture < 0) throw std::runtime_error("memfd_create failed");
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
