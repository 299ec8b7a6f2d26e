#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

// A BMP file's pixel area, read with ordinary reads, a block at a time. Every byte from where
// the file ended (or failed to read) onwards reads as 0xFF. After each read the file's size is
// taken as it is now, and every byte at or past it counts as past the end: a read that a cut
// overtook may hand over the kernel's zeros from the cut on (Linux samples the size first, and
// the cut then zeroes the rest of its page under the copy). So a file cut short under the
// load, and not grown again before the read returns, gives what was still there, then 0xFF;
// a file that grows gives nothing more once an end was seen. The file is never mapped, since a
// mapped file that shrinks kills the process on the next touch of a page past its new end.
// The size of `file` as it stands now, or -1 where the platform cannot tell (no fstat) or
// the call fails.
int64_t fileSizeNow(FILE *file);

class PixelArea {
public:
  // The area starts `skip` bytes past the position `file` has reached (and has ended already
  // if the stream met the end of the file, or reached past where the file ends now); blocks handed
  // out by nextBlock are at most `blockBytes` long.
  PixelArea(FILE *file, uint64_t skip, size_t blockBytes);
  PixelArea(const PixelArea &) = delete;
  PixelArea &operator=(const PixelArea &) = delete;

  // Reads the next `size` bytes of the area into `room`: what the file gives, then 0xFF.
  void readInto(uint8_t *room, size_t size);
  // The same into a block of the area's own (`size` at most its `blockBytes`), valid until the
  // next call.
  const uint8_t *nextBlock(size_t size);
  // Passes over `size` bytes of the area, as reading and dropping them would.
  void skip(size_t size);
  // Whether the file has ended (or failed) within what was read: every later byte is 0xFF.
  bool ended() const { return ended_; }

private:
  size_t readFile(uint8_t *room, size_t size);
  // Of `got` bytes just read from `offset` on, those before the file's end as it is now.
  size_t withinFile(uint64_t offset, size_t got) const;

  FILE *file_;
  size_t blockBytes_;
  std::unique_ptr<uint8_t[]> block_;
  uint64_t position_ = 0;      // in the file, where the next read starts
  bool positionKnown_ = true;  // false where the stream could not say where it stood
  bool ended_ = false;
};
