/*
 * Prints describe_'s text from a thread at each interval, while say() puts the caller's lines in
 * between. mutex_ guards stopping_, lineOpen_ and the output, and endOpenLine() relies on its
 * caller holding it.
 */
#include "progress.h"

#include <unistd.h>

#include <cstdio>

namespace reliability {

// thread_ is declared last, so everything run() uses is built before it starts.
Progress::Progress(std::function<std::string()> describe)
    : describe_(std::move(describe)),
      terminal_(isatty(STDOUT_FILENO) == 1),
      interval_(terminal_ ? std::chrono::seconds(1) : std::chrono::seconds(5)),
      thread_([this] { run(); }) {}

Progress::~Progress() { stop(); }

void Progress::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (wake_.wait_for(lock, interval_, [this] { return stopping_; })) return;
    // Reading the run's figures may take a moment; say() must not wait for it.
    lock.unlock();
    const std::string text = describe_();
    lock.lock();
    if (stopping_) return;
    if (terminal_) {
      // Returns to the line's start, then clears what a longer earlier text left behind.
      std::printf("\r%s\033[K", text.c_str());
      lineOpen_ = true;
    } else {
      std::printf("%s\n", text.c_str());
    }
    std::fflush(stdout);
  }
}

void Progress::endOpenLine() {
  if (!lineOpen_) return;
  std::printf("\n");
  lineOpen_ = false;
}

void Progress::say(const std::string &line) {
  std::lock_guard<std::mutex> lock(mutex_);
  endOpenLine();
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void Progress::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
  }
  wake_.notify_all();
  // run() needs the mutex to return, so it is released before the join.
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  endOpenLine();
  std::fflush(stdout);
}

}  // namespace reliability
