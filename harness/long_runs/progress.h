// A progress line at a steady pace while a long run works, so that its log never goes quiet
// for long. On a terminal the line redraws itself in place every second; where standard
// output is a file or a pipe (a CI log) it is a plain line of its own every five seconds.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace reliability {

class Progress {
 public:
  // `describe` gives the line's text; it runs on the progress thread, so it may only read
  // what is safe to read from there (files, atomics).
  explicit Progress(std::function<std::string()> describe);
  ~Progress();
  Progress(const Progress &) = delete;
  Progress &operator=(const Progress &) = delete;

  // A line of its own, after ending a progress line that a terminal shows unfinished.
  void say(const std::string &line);
  // No more progress lines; the run's closing lines follow.
  void stop();

 private:
  void run();
  void endOpenLine();

  std::function<std::string()> describe_;
  const bool terminal_;
  const std::chrono::milliseconds interval_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool lineOpen_ = false;  // a redrawn line without its newline yet
  std::thread thread_;
};

}  // namespace reliability
