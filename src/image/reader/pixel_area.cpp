#include "pixel_area.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

// POSIX reads at a position of their own (pread), which leaves the stream's buffer out of it:
// the header's bytes in that buffer are read again from the file, as it stands now, from the
// area's start. Elsewhere (Windows) the stream itself is read on.
#if !defined(_WIN32) && defined(__has_include)
#if __has_include(<unistd.h>)
#include <unistd.h>
#define VIEWER_FILE_STATUS 1
#if defined(_POSIX_VERSION) && _POSIX_VERSION >= 200112L
#define VIEWER_POSITIONED_READS 1
#endif
#endif
#endif

// The file's size from its descriptor: POSIX's fstat, Windows' _fstat64; elsewhere unknown,
// and the bytes a read gives are taken as they come.
int64_t fileSizeNow(FILE *file) {
#if defined(_WIN32)
  struct _stat64 info;
  if (_fstat64(_fileno(file), &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
#elif defined(VIEWER_FILE_STATUS)
  struct stat info;
  if (fstat(fileno(file), &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
#else
  (void)file;
  return -1;
#endif
}

// A read that a cut overtook may have copied the kernel's zeros from the cut on: what lies at or
// past the size the file has after the read counts as past its end. One fstat a block; a read
// that found nothing needs none.
size_t PixelArea::withinFile(uint64_t offset, size_t got) const {
  if (got == 0 || !positionKnown_) return got;
  const int64_t size = fileSizeNow(file_);
  if (size < 0 || offset + got <= static_cast<uint64_t>(size)) return got;
  return offset < static_cast<uint64_t>(size) ? static_cast<size_t>(size - offset) : 0;
}

#ifdef VIEWER_POSITIONED_READS

namespace {

// Where the stream stands, or -1.
int64_t streamPosition(FILE *file) { return static_cast<int64_t>(ftello(file)); }

constexpr uint64_t lastOffset = (uint64_t{1} << (8 * sizeof(off_t) - 1)) - 1;

// Reads up to `size` bytes at `position`; a read the system cuts short (a signal, or a part of
// the bytes) is taken up again. Fewer bytes only where the file ends or cannot be read.
size_t readAt(int descriptor, uint64_t position, uint8_t *room, size_t size) {
  size_t got = 0;
  while (got < size && position + got <= lastOffset) {
    const ssize_t n = pread(descriptor, room + got, size - got, static_cast<off_t>(position + got));
    if (n > 0) {
      got += static_cast<size_t>(n);
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  return got;
}

}  // namespace

// A header that met the end of the file, or read past where the file ends now, leaves the whole
// area past it, even if the file has grown since.
PixelArea::PixelArea(FILE *file, uint64_t skip, size_t blockBytes)
    : file_(file), blockBytes_(blockBytes), ended_(std::feof(file) || std::ferror(file)) {
  const int64_t start = streamPosition(file);
  const int64_t size = fileSizeNow(file);
  if (start < 0 || (size >= 0 && start > size)) ended_ = true;
  position_ = static_cast<uint64_t>(std::max<int64_t>(start, 0)) + skip;
}

size_t PixelArea::readFile(uint8_t *room, size_t size) {
  const size_t got = withinFile(position_, readAt(fileno(file_), position_, room, size));
  position_ += got;
  return got;
}

void PixelArea::skip(size_t size) { position_ += size; }

#else

namespace {

// Reads up to `size` bytes on from where the stream stands; a read that a signal cut short
// is taken up again. Fewer bytes only where the file ends or cannot be read.
size_t readStream(FILE *file, uint8_t *room, size_t size) {
  size_t got = 0;
  for (;;) {
    got += std::fread(room + got, 1, size - got, file);
    if (got == size || !std::ferror(file) || errno != EINTR) return got;
    std::clearerr(file);
  }
}

// Where the stream stands, or -1.
int64_t streamPosition(FILE *file) {
#ifdef _WIN32
  return static_cast<int64_t>(_ftelli64(file));
#else
  return static_cast<int64_t>(std::ftell(file));
#endif
}

}  // namespace

// The position is the file's, where the platform can tell it, for the size's check after each
// read. A header that read past where the file ends now leaves the whole area past it.
PixelArea::PixelArea(FILE *file, uint64_t skip, size_t blockBytes)
    : file_(file), blockBytes_(blockBytes), ended_(std::feof(file) || std::ferror(file)) {
  const int64_t start = streamPosition(file);
  const int64_t fileSize = fileSizeNow(file);
  positionKnown_ = start >= 0;
  position_ = static_cast<uint64_t>(std::max<int64_t>(start, 0));
  if (positionKnown_ && fileSize >= 0 && start > fileSize) ended_ = true;
  // The bytes passed over are read and dropped: a stream need not be able to seek.
  uint8_t scratch[4096];
  while (skip > 0 && !ended_) {
    const size_t size = static_cast<size_t>(std::min<uint64_t>(skip, sizeof scratch));
    ended_ = readFile(scratch, size) < size;
    skip -= size;
  }
}

size_t PixelArea::readFile(uint8_t *room, size_t size) {
  const size_t got = withinFile(position_, readStream(file_, room, size));
  position_ += got;
  return got;
}

void PixelArea::skip(size_t size) {
  uint8_t scratch[16];
  while (size > 0 && !ended_) {
    const size_t part = std::min(size, sizeof scratch);
    ended_ = readFile(scratch, part) < part;
    size -= part;
  }
}

#endif

// Once the file has ended nothing more is read from it: a file that grows after its end was
// seen must not put its new bytes after the 0xFF of the old end.
void PixelArea::readInto(uint8_t *room, size_t size) {
  const size_t got = ended_ ? 0 : readFile(room, size);
  std::memset(room + got, 0xFF, size - got);
  if (got < size) ended_ = true;
}

const uint8_t *PixelArea::nextBlock(size_t size) {
  if (!block_) block_.reset(new uint8_t[blockBytes_]);
  readInto(block_.get(), size);
  return block_.get();
}
