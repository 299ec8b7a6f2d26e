// The reads that a load makes of one file, seen from inside the test's process: every read,
// pread and mmap of that file that the program's own code makes (the C library's reads under
// a stdio stream are its own and not seen). At one chosen read the test changes the file, has
// that read fail or come back short, or cuts the file under it as the kernel may, so that a change
// under the load lands at exactly the same point on every run. Linux with glibc, on 64-bit file
// offsets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace watched {

struct Read {
  uint64_t offset = 0;  // where in the file it starts
  size_t asked = 0;
  long got = 0;  // as the call returned it: -1 for a failure; a mapping counts as all it asked
  bool mapped = false;
};

// What the chosen read does instead of a plain read.
enum class Fault {
  Interrupted,  // fails with EINTR before reading anything
  Short,        // reads half of what was asked (at least 1 byte)
  Error,        // fails with EIO
};

// While one of these exists, the reads of the file at `path` are watched. The file is known
// by its inode, so a file renamed over the path later is another file.
class WatchedReads {
public:
  explicit WatchedReads(const std::string &path);
  ~WatchedReads();
  WatchedReads(const WatchedReads &) = delete;
  WatchedReads &operator=(const WatchedReads &) = delete;

  // Runs `change` once: just before read `index` starts, or (`afterIt`) just after it
  // returns. A mapping is a read that takes the bytes later: the change comes after it.
  void changeAt(size_t index, bool afterIt, std::function<void()> change);
  // Makes read `index` do `fault` instead.
  void faultAt(size_t index, Fault fault);
  // Has read `index` end as Linux may end a read that a cut overtakes: it reads all it asks
  // of the file as it was, the file is cut to `length` under it, and it returns its full count
  // with zeros from the new end on (Linux samples the size first; the cut then zeroes the rest
  // of its page, and the copy picks the zeros up).
  void cutUnderReadAt(size_t index, uint64_t length);

  const std::vector<Read> &reads() const { return reads_; }
  // How far into the file the reader had read when the change was made (the start of the
  // chosen read, or its end when the change came after it); nullopt while it has not come.
  std::optional<uint64_t> changedAt() const { return changedAt_; }

  // Called by the wrapped calls for a read of the watched file into `buffer`: `read` makes the
  // real call for `asked` bytes and returns what it returned.
  long onRead(uint64_t offset, size_t asked, void *buffer, const std::function<long(size_t)> &read);
  void *onMap(uint64_t offset, size_t length, const std::function<void *()> &map);
  bool watches(int descriptor) const;

private:
  void changeNow(uint64_t position);

  std::string path_;
  uint64_t device_ = 0, inode_ = 0;
  std::vector<Read> reads_;
  std::optional<size_t> changeIndex_, faultIndex_, cutUnderIndex_;
  uint64_t cutUnderLength_ = 0;
  bool changeAfter_ = false;
  std::function<void()> change_;
  Fault fault_ = Fault::Error;
  std::optional<uint64_t> changedAt_;
};

}  // namespace watched
