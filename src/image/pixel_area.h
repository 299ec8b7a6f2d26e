#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

// A BMP file's pixel area, handed out a block at a time. Every byte at or past the end of the
// file (or after a read error) reads as 0xFF.
//
// Where the system maps files, a large area is taken from a mapping of the file, so that its
// bytes are read from where the file lies by the same pass that writes them, swapped, into
// the record: the kernel's copy of each block into a buffer and a second pass out of it, one
// after the other, take about a fifth longer. A small area (where setting up a mapping costs
// more than it saves) and any area on a system without mappings is read into the room the
// caller offers, which can be where the bytes are going (then swapped there while they are
// still in the cache), or else into a block of the area's own.
class PixelArea {
public:
  // The area starts at the position `file` has reached; `bytes` is the most it is read for.
  // Blocks are at most `blockBytes` long.
  PixelArea(FILE *file, uint64_t bytes, size_t blockBytes);
  ~PixelArea();
  PixelArea(const PixelArea &) = delete;
  PixelArea &operator=(const PixelArea &) = delete;

  // The next `size` bytes of the area, valid until the next call: in the mapping, or in
  // `room` (`size` bytes, which the call may overwrite), or without room in the area's block.
  const uint8_t *next(size_t size, uint8_t *room = nullptr);
  // Whether the file has ended within a block handed out: it and every later one end in 0xFF.
  bool ended() const { return ended_; }

private:
  void mapFile(uint64_t bytes);
  const uint8_t *readInto(uint8_t *room, size_t size);

  FILE *file_;
  size_t blockBytes_;
  std::unique_ptr<uint8_t[]> block_;
  void *mapping_ = nullptr;
  size_t mappingBytes_ = 0;
  const uint8_t *unread_ = nullptr;  // what is left of the mapping, or nullptr without one
  size_t unreadBytes_ = 0;
  bool ended_ = false;
};
