// The BMP reader. The 54-byte header is read field by field; the pixel area, which is
// nearly the whole file, is read in blocks (pixel_area.h) straight into the record's buffer
// where it can be, and turned there from B G R into R G B while the block is still in the
// cache. Every byte at or past the end of the file (or after a read error) counts as 0xFF, so
// a file cut short, before or during the load, still loads and its missing components come
// out 255.
#include <sys/stat.h>
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "image/bgr_swap.h"
#include "image/bmp_image.h"
#include "pixel_area.h"
#include "image/pixel_buffer.h"

namespace {

FILE *bmpFile = nullptr;

constexpr uint32_t headerSize = 54;
// Largest buffer a record takes: its byte count must fit a signed 32-bit size.
constexpr int64_t maxPixelBytes = INT32_MAX;
// The pixel area is read this many bytes at a time (whole rows where narrow rows are padded):
// a block this size stays in the cache between the read and the swap. The fuzzer's build
// makes it small, so that inputs of a few KiB take every path.
#ifndef BMP_READER_BLOCK_BYTES
#define BMP_READER_BLOCK_BYTES (3 << 16)
#endif
constexpr size_t blockBytes = BMP_READER_BLOCK_BYTES;
static_assert(blockBytes >= 3 * 4 + 3, "a block holds at least one padded row of 4 pixels");

// The 54-byte header, read through the stream a byte at a time (a byte past the end reads as
// 0xFF) before any field is taken from it. The stream's buffer may hold the kernel's zeros
// where a cut overtook its read (pixel_area.h), so once the header is in, every byte at or past
// the file's size as it is now counts as past its end, as the pixel area's bytes do.
struct HeaderBytes {
  uint8_t bytes[headerSize];
  size_t next = 0;  // where readWord and readDword go on
} header;

uint32_t readByte() {
  const int c = std::fgetc(bmpFile);
  return c == EOF ? 0xFFu : static_cast<uint32_t>(c);
}

void readHeader() {
  for (uint8_t &byte : header.bytes) byte = static_cast<uint8_t>(readByte());
  header.next = 0;
  const int64_t size = fileSizeNow(bmpFile);
  if (size >= 0 && size < int64_t{headerSize})
    std::memset(header.bytes + size, 0xFF, headerSize - static_cast<size_t>(size));
}

uint32_t nextHeaderByte() { return header.bytes[header.next++]; }

uint16_t readWord() {
  const uint32_t b0 = nextHeaderByte();
  const uint32_t b1 = nextHeaderByte();
  return static_cast<uint16_t>(b0 | b1 << 8);
}

uint32_t readDword() {
  const uint32_t b0 = nextHeaderByte();
  const uint32_t b1 = nextHeaderByte();
  const uint32_t b2 = nextHeaderByte();
  const uint32_t b3 = nextHeaderByte();
  return b0 | b1 << 8 | b2 << 16 | b3 << 24;
}

#ifdef _WIN32
// Opens only regular files. Windows opens no directory as a file and has no FIFO to block
// on, so the check after the open is all it needs. The mode must be binary: a text-mode read
// turns CR LF into LF and ends the file at the first byte 0x1A.
FILE *openRegularFile(const char *path) {
  FILE *file = std::fopen(path, "rb");
  if (!file) return nullptr;
  struct _stat64 info;
  if (_fstat64(_fileno(file), &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}
#else
// Opens only regular files: a directory opens fine but reads as an error, and a FIFO would
// block. O_NONBLOCK keeps that open from hanging; it means nothing for a regular file.
FILE *openRegularFile(const char *path) {
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return nullptr;
  }
  FILE *file = fdopen(fd, "rb");
  if (!file) close(fd);
  return file;
}
#endif

void closeBmpFile() {
  std::fclose(bmpFile);
  bmpFile = nullptr;
}

// Places `count` pixels at `rgb`, a block at a time, each read into its own place and swapped
// there. False once the file has ended: the pixels that follow the end are then 0xFF.
bool placePixels(PixelArea &area, uint8_t *rgb, size_t count) {
  constexpr size_t blockPixels = blockBytes / 3;
  for (size_t done = 0; done < count;) {
    const size_t size = std::min(blockPixels, count - done);
    uint8_t *place = rgb + 3 * done;
    area.readInto(place, 3 * size);
    swapRedAndBlue(place, size);
    done += size;
    if (area.ended()) {
      std::memset(rgb + 3 * done, 0xFF, 3 * (count - done));
      return false;
    }
  }
  return true;
}

// Rows without padding lie in the file exactly as in the buffer: all of them are one run.
void readUnpaddedRows(PixelArea &area, uint8_t *pixels, size_t rows, size_t cols) {
  placePixels(area, pixels, rows * cols);
}

// Narrow padded rows are taken many to a block and placed without their padding. Once the
// file has ended, the rows left are 0xFF throughout.
void readPaddedRowsInBlocks(PixelArea &area, uint8_t *pixels, size_t rows, size_t cols) {
  const size_t rowBytes = 3 * cols;
  const size_t fileRowBytes = rowBytes + cols % 4;
  const size_t rowsPerBlock = blockBytes / fileRowBytes;
  size_t row = 0;
  while (row < rows && !area.ended()) {
    const size_t count = std::min(rowsPerBlock, rows - row);
    const uint8_t *block = area.nextBlock(count * fileRowBytes);
    uint8_t *first = pixels + row * rowBytes;
    for (size_t i = 0; i < count; ++i)
      copySwappingRedAndBlue(first + i * rowBytes, block + i * fileRowBytes, cols);
    row += count;
  }
  std::memset(pixels + row * rowBytes, 0xFF, (rows - row) * rowBytes);
}

// Rows wider than a block are placed a block at a time, each row followed by its padding.
void readWidePaddedRows(PixelArea &area, uint8_t *pixels, size_t rows, size_t cols) {
  const size_t rowBytes = 3 * cols;
  bool more = true;
  size_t row = 0;
  for (; row < rows && more; ++row) {
    more = placePixels(area, pixels + row * rowBytes, cols);
    if (more) area.skip(cols % 4);
    more = more && !area.ended();
  }
  std::memset(pixels + row * rowBytes, 0xFF, (rows - row) * rowBytes);
}

// The pixels follow the header, or, where the header's data offset lies past it, that offset
// (a larger information header or a colour table comes between).
void readPixels(uint8_t *pixels, size_t rows, size_t cols, uint32_t dataOffset) {
  const size_t fileRowBytes = 3 * cols + cols % 4;
  PixelArea area(bmpFile, dataOffset > headerSize ? dataOffset - headerSize : 0, blockBytes);
  if (cols % 4 == 0)
    readUnpaddedRows(area, pixels, rows, cols);
  else if (fileRowBytes <= blockBytes)
    readPaddedRowsInBlocks(area, pixels, rows, cols);
  else
    readWidePaddedRows(area, pixels, rows, cols);
}

// The byte count of a rows × cols RGB buffer, or -1 when no buffer can hold it: a negative
// size, or one past what a signed 32-bit count holds.
int64_t pixelBytes(int32_t rows, int32_t cols) {
  if (rows < 0 || cols < 0) return -1;
  const int64_t count = int64_t{rows} * cols;  // at most 2^62, no overflow
  return count > maxPixelBytes / 3 ? -1 : 3 * count;
}

// The buffer for `bytes` bytes of pixels (nullptr if -1 or out of memory), given the record's
// current one. A buffer of the right size is filled again: a new one would cost its pages'
// first touch. Any other is freed.
uint8_t *pixelBuffer(uint8_t *held, int64_t heldBytes, int64_t bytes) {
  if (held && bytes >= 0 && bytes == heldBytes) return held;
  freePixelBuffer(held, static_cast<size_t>(std::max<int64_t>(heldBytes, 0)));
  if (bytes < 0) return nullptr;
  return newPixelBuffer(static_cast<size_t>(bytes));
}

}  // namespace

// The record's buffer holds rows × cols pixels, the count it was allocated for.
BmpImage::~BmpImage() {
  if (pixels)
    freePixelBuffer(pixels, static_cast<size_t>(std::max<int64_t>(pixelBytes(rows, cols), 0)));
}

bool BmpImage::loadBmp(const char *path) {
  bmpFile = openRegularFile(path);
  if (!bmpFile) return false;

  readHeader();
  const int signature0 = static_cast<int>(nextHeaderByte());
  const int signature1 = static_cast<int>(nextHeaderByte());
  std::printf("Cabecalho:%c%c\n", signature0, signature1);

  readDword();  // file size
  readWord();   // reserved
  readWord();   // reserved
  const uint32_t dataOffset = readDword();
  const uint32_t infoHeaderSize = readDword();
  const int32_t width = static_cast<int32_t>(readDword());
  const int32_t height = static_cast<int32_t>(readDword());
  std::printf("headersize:%d  rows=%d  cols=%d\n", static_cast<int32_t>(infoHeaderSize), height,
              width);

  readWord();  // colour planes
  const uint16_t bitsPerPixel = readWord();
  for (int field = 0; field < 6; ++field) readDword();  // compression .. important colours

  if (bitsPerPixel != 24) {
    std::printf("A image nao e de 24 bits por pixel!\n");
    closeBmpFile();
    return false;
  }

  pixels = pixelBuffer(pixels, pixels ? pixelBytes(rows, cols) : -1, pixelBytes(height, width));
  rows = height;
  cols = width;
  if (!pixels) {
    std::printf("Erro a reservar memoria!");
    closeBmpFile();
    return false;
  }

  readPixels(pixels, static_cast<size_t>(rows), static_cast<size_t>(cols), dataOffset);
  closeBmpFile();
  return true;
}
