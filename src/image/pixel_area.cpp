#include "image/pixel_area.h"

#include <algorithm>
#include <cstring>

// Mappings are POSIX's; Windows, which has its own, reads through the block.
#if !defined(_WIN32) && defined(__has_include)
#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#include <sys/stat.h>
#define VIEWER_MAPPED_FILES 1
#endif
#endif

namespace {

// Below this many bytes of pixels a mapping's set-up and tear-down cost more than reading
// through the block (measured: about even at 1 MiB, the mapping a tenth faster at 3 MiB).
constexpr uint64_t mappedAreaBytes = uint64_t{2} << 20;

}  // namespace

PixelArea::PixelArea(FILE *file, uint64_t bytes, size_t blockBytes) : file_(file), blockBytes_(blockBytes) {
  if (bytes >= mappedAreaBytes) mapFile(bytes);
}

PixelArea::~PixelArea() {
#ifdef VIEWER_MAPPED_FILES
  if (mapping_) munmap(mapping_, mappingBytes_);
#endif
}

// Maps the file from its start (a mapping starts on a page) up to the end of the area, or of
// the file if that comes first. Without a mapping the area is read through the block.
void PixelArea::mapFile(uint64_t bytes) {
#ifdef VIEWER_MAPPED_FILES
  const int descriptor = fileno(file_);
  struct stat info;
  const off_t start = ftello(file_);
  if (start < 0 || fstat(descriptor, &info) != 0 || info.st_size <= start) return;
  const uint64_t end = std::min<uint64_t>(static_cast<uint64_t>(info.st_size), start + bytes);
  if (end > SIZE_MAX) return;
  void *mapping = mmap(nullptr, static_cast<size_t>(end), PROT_READ, MAP_PRIVATE, descriptor, 0);
  if (mapping == MAP_FAILED) return;
  mapping_ = mapping;
  mappingBytes_ = static_cast<size_t>(end);
  unread_ = static_cast<const uint8_t *>(mapping) + start;
  unreadBytes_ = mappingBytes_ - static_cast<size_t>(start);
#else
  (void)bytes;
#endif
}

const uint8_t *PixelArea::next(size_t size, uint8_t *room) {
  if (unread_ && size <= unreadBytes_) {
    const uint8_t *bytes = unread_;
    unread_ += size;
    unreadBytes_ -= size;
    return bytes;
  }
  if (!room) {
    if (!block_) block_.reset(new uint8_t[blockBytes_]);
    room = block_.get();
  }
  return readInto(room, size);
}

// `room` gets what the file (or the rest of the mapping) still gives, then 0xFF.
const uint8_t *PixelArea::readInto(uint8_t *room, size_t size) {
  size_t got = 0;
  if (unread_) {
    got = unreadBytes_;
    std::memcpy(room, unread_, got);
    unreadBytes_ = 0;
  } else {
    got = std::fread(room, 1, size, file_);
  }
  std::memset(room + got, 0xFF, size - got);
  if (got < size) ended_ = true;
  return room;
}
