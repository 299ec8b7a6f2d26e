/*
 * Polls a condition about every 5 ms, testing it at least once even with a zero bound.
 */
#include "e2e.h"

#include <thread>

namespace e2e {

bool waitUntil(const std::function<bool()> &condition, Millis bound) {
  const auto deadline = Clock::now() + bound;
  for (;;) {
    if (condition()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(Millis(5));
  }
}

}  // namespace e2e
