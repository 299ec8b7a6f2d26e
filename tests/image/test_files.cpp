#include "test_files.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#ifdef _WIN32
namespace {

// Windows has no memfd: the text goes to a file of the process's own, emptied before each
// capture (the reader tests capture thousands of loads, and under Wine making a file each
// time is slow). It is opened before any test runs, so that it is no file a test sees opened.
struct CaptureFile {
  e2e::TempFolder folder{"stdout"};
  int fd = _open(folder.file("captured").c_str(), _O_RDWR | _O_CREAT | _O_TRUNC | _O_BINARY,
                 _S_IREAD | _S_IWRITE);
  ~CaptureFile() { _close(fd); }
};
const CaptureFile captureFile;

}  // namespace

// Descriptor 1 is put in binary mode for the capture, or each "\n" printed would reach the
// file as "\r\n".
std::string captureStdout(const std::function<void()> &body) {
  const int capture = captureFile.fd;
  if (capture < 0) throw std::runtime_error("cannot make " + captureFile.folder.file("captured"));
  _chsize(capture, 0);
  _lseek(capture, 0, SEEK_SET);
  std::fflush(stdout);
  const int saved = _dup(1);
  _dup2(capture, 1);
  const int savedMode = _setmode(1, _O_BINARY);
  body();
  std::fflush(stdout);
  _setmode(1, savedMode);
  _dup2(saved, 1);
  _close(saved);

  std::string text;
  _lseek(capture, 0, SEEK_SET);
  char chunk[4096];
  for (int n; (n = _read(capture, chunk, sizeof chunk)) > 0;) text.append(chunk, n);
  return text;
}
#else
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
#endif

void inDirectory(const std::string &dir, const std::function<void()> &body) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  body();
  std::filesystem::current_path(previous);
}
