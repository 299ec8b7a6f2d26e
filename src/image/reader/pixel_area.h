#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

// A BMP file's pixel area, read with ordinary reads, a block at a time. Every byte from where
// the file ended (or failed to read) onwards reads as 0xFF, however the file changes while it
// is read: a file cut short under the load gives what was still there, then 0xFF, and a file
// that grows gives nothing more once an end was seen. The file is never mapped, since a
// mapped file that shrinks kills the process on the next touch of a page past its new end.
class PixelArea {
public:
  // The area starts `skip` bytes past the position `file` has reached (and has ended already
  // if the stream met the end of the file); blocks handed out by nextBlock are at most
  // `blockBytes` long.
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

  FILE *file_;
  size_t blockBytes_;
  std::unique_ptr<uint8_t[]> block_;
  uint64_t position_ = 0;  // in the file, where the next read starts
  bool ended_ = false;
};
