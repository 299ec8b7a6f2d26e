/*
 * Compares the lowest readings of a run's two ends.
 */
#include "memory_trend.h"

#include <algorithm>

namespace long_runs {

MemoryTrend trendOf(const std::vector<long> &readings) {
  std::vector<long> read;
  for (const long kib : readings)
    if (kib >= 0) read.push_back(kib);
  MemoryTrend trend;
  // Rounded down: 7 readings give thirds of 2, leaving the middle 3 unused.
  const size_t third = read.size() / 3;
  if (third == 0) return trend;
  trend.firstLowKiB = *std::min_element(read.begin(), read.begin() + third);
  trend.lastLowKiB = *std::min_element(read.end() - third, read.end());
  return trend;
}

}  // namespace long_runs
