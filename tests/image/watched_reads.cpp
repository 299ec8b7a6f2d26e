// The calls are wrapped by defining them in the test program, which the dynamic linker binds
// before the C library's; each wrapper hands every call that is not for the watched file
// straight to the C library's own function.
#include "watched_reads.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace watched {
namespace {

// Routes each read, pread or mmap call made through these wrappers to the object that `current`
// points to, if its file is the one behind the descriptor, and otherwise to the real function.
// That object numbers reads and mappings together from 0 by the length of its record, and compares
// that number with the indexes chosen beforehand. The real call arrives as a callback, so the
// object decides whether it runs, for how many bytes, and what happens to the file around it.
WatchedReads *current = nullptr;

template <typename Function>
Function real(const char *name) {
  // RTLD_NEXT skips the wrapper defined in this program; a plain lookup by name would find the
  // wrapper again and recurse.
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

WatchedReads::WatchedReads(const std::string &path) : path_(path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) throw std::runtime_error("no file to watch: " + path);
  device_ = info.st_dev;
  inode_ = info.st_ino;
  // Set last, so a constructor that throws leaves no pointer to a dead object.
  current = this;
}

WatchedReads::~WatchedReads() { current = nullptr; }

void WatchedReads::changeAt(size_t index, bool afterIt, std::function<void()> change) {
  changeIndex_ = index;
  changeAfter_ = afterIt;
  change_ = std::move(change);
}

void WatchedReads::faultAt(size_t index, Fault fault) {
  faultIndex_ = index;
  fault_ = fault;
}

void WatchedReads::cutUnderReadAt(size_t index, uint64_t length) {
  cutUnderIndex_ = index;
  cutUnderLength_ = length;
}

bool WatchedReads::watches(int descriptor) const {
  struct stat info;
  // The test for a negative descriptor lets anonymous mappings, which pass -1, through without an
  // fstat that would fail and set errno.
  return descriptor >= 0 && fstat(descriptor, &info) == 0 && info.st_dev == device_ &&
         info.st_ino == inode_;
}

void WatchedReads::changeNow(uint64_t position) {
  changedAt_ = position;
  change_();
}

long WatchedReads::onRead(uint64_t offset, size_t asked, void *buffer,
                          const std::function<long(size_t)> &read) {
  const size_t index = reads_.size();
  const bool changing = changeIndex_ == index;
  if (changing && !changeAfter_) changeNow(offset);
  long got = 0;
  if (faultIndex_ != index) {
    got = read(asked);
  } else if (fault_ == Fault::Short) {
    // One byte stays one byte, because half of it would be 0, which a reader takes for the end of
    // the file.
    got = read(asked > 1 ? asked / 2 : asked);
  } else {
    // The real call is not made, so buffer and file position stay as they were, and a retry counts
    // as the next index.
    got = -1;
    errno = fault_ == Fault::Interrupted ? EINTR : EIO;
  }
  // Saved here because truncate or the change may overwrite errno, which the caller must see as
  // the read left it.
  const int error = errno;
  if (cutUnderIndex_ == index) {
    changedAt_ = offset;
    if (truncate(path_.c_str(), static_cast<off_t>(cutUnderLength_)) != 0)
      throw std::runtime_error("cannot cut " + path_);
    const uint64_t end = offset + static_cast<uint64_t>(got > 0 ? got : 0);
    if (end > cutUnderLength_) {
      // With offset 4096, 4096 bytes got and a cut to 5000, zeros fill the buffer from byte 904
      // for 3192 bytes; a cut before the offset zeroes all that was got.
      const uint64_t from = std::max(offset, cutUnderLength_);
      std::memset(static_cast<uint8_t *>(buffer) + (from - offset), 0, end - from);
    }
  }
  reads_.push_back({offset, asked, got, false});
  if (changing && changeAfter_) changeNow(offset + static_cast<uint64_t>(got > 0 ? got : 0));
  errno = error;
  return got;
}

// A mapping uses up an index but ignores faults and cuts chosen for it, and its change comes
// afterwards whatever `afterIt` said.
void *WatchedReads::onMap(uint64_t offset, size_t length, const std::function<void *()> &map) {
  const size_t index = reads_.size();
  void *mapping = map();
  const int error = errno;
  reads_.push_back({offset, length, static_cast<long>(length), true});
  if (changeIndex_ == index) changeNow(offset);
  errno = error;
  return mapping;
}

}  // namespace watched

using watched::current;

namespace {

using ReadFunction = ssize_t (*)(int, void *, size_t);
using PreadFunction = ssize_t (*)(int, void *, size_t, off_t);
using MmapFunction = void *(*)(void *, size_t, int, int, int, off_t);

ssize_t watchedPread(const char *name, int fd, void *buffer, size_t count, off_t offset) {
  // The local name hides the wrapper, so the calls below reach the real function.
  static const PreadFunction pread = watched::real<PreadFunction>(name);
  if (!current || !current->watches(fd)) return pread(fd, buffer, count, offset);
  return current->onRead(static_cast<uint64_t>(offset), count, buffer,
                         [&](size_t asked) { return pread(fd, buffer, asked, offset); });
}

void *watchedMmap(const char *name, void *address, size_t length, int protection, int flags, int fd,
                  off_t offset) {
  static const MmapFunction mmap = watched::real<MmapFunction>(name);
  if (!current || !current->watches(fd))
    return mmap(address, length, protection, flags, fd, offset);
  return current->onMap(static_cast<uint64_t>(offset), length,
                        [&] { return mmap(address, length, protection, flags, fd, offset); });
}

}  // namespace

extern "C" {

ssize_t read(int fd, void *buffer, size_t count) {
  static const ReadFunction realRead = watched::real<ReadFunction>("read");
  if (!current || !current->watches(fd)) return realRead(fd, buffer, count);
  // read is given no offset, so the position is taken before the call moves it.
  const off_t offset = lseek(fd, 0, SEEK_CUR);
  return current->onRead(static_cast<uint64_t>(offset), count, buffer,
                         [&](size_t asked) { return realRead(fd, buffer, asked); });
}

ssize_t pread(int fd, void *buffer, size_t count, off_t offset) {
  return watchedPread("pread", fd, buffer, count, offset);
}

// glibc can bind calls to this name when a program is built for 64-bit offsets, so both names need
// a wrapper.
ssize_t pread64(int fd, void *buffer, size_t count, off_t offset) {
  return watchedPread("pread64", fd, buffer, count, offset);
}

void *mmap(void *address, size_t length, int protection, int flags, int fd, off_t offset) {
  return watchedMmap("mmap", address, length, protection, flags, fd, offset);
}

void *mmap64(void *address, size_t length, int protection, int flags, int fd, off_t offset) {
  return watchedMmap("mmap64", address, length, protection, flags, fd, offset);
}

}  // extern "C"
