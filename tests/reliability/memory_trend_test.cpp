// The soak's memory verdict on readings shaped like the ones it meets: the allocator's and
// the driver's steps must not count as growth that goes on, a leak must, whatever the run's
// length.
#include "memory_trend.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using long_runs::trendOf;

// `count` readings, one a second, starting at 100,000 KiB; `shape` adds to each.
template <typename Shape>
std::vector<long> readings(int count, Shape shape) {
  std::vector<long> kib;
  for (int second = 0; second < count; ++second) kib.push_back(100000 + shape(second, count));
  return kib;
}

struct Case {
  const char *what;
  std::vector<long> readings;
  long growthKiB;
};

TEST(MemoryTrend, StepsCountOnceAndLeaksWithTheRun) {
  const Case cases[] = {
      {"flat", readings(15, [](int, int) { return 0; }), 0},
      {"one step up in the middle of a short run",
       readings(15, [](int s, int n) { return s >= n / 2 ? 516 : 0; }), 516},
      {"one step up in the middle of a long run",
       readings(290, [](int s, int n) { return s >= n / 2 ? 516 : 0; }), 516},
      {"up and back down", readings(290, [](int s, int) { return s >= 100 && s < 200 ? 516 : 0; }),
       0},
      {"a single high reading in each third",
       readings(15, [](int s, int) { return s % 5 == 2 ? 516 : 0; }), 0},
      {"4 KiB a frame at 100 frames a second, short run",
       readings(15, [](int s, int) { return 400 * s; }), 4000},
      {"the same leak, long run", readings(290, [](int s, int) { return 400 * s; }),
       400 * (290 - 290 / 3)},
      {"shrinking", readings(30, [](int s, int) { return -10 * s; }), -10 * 29 + 10 * 9},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const long_runs::MemoryTrend trend = trendOf(c.readings);
    ASSERT_TRUE(trend.known());
    EXPECT_EQ(trend.growthKiB(), c.growthKiB);
  }
}

TEST(MemoryTrend, NeedsThreeReadingsAndSkipsTheUnread) {
  EXPECT_FALSE(trendOf({}).known());
  EXPECT_FALSE(trendOf({100, 200}).known());
  EXPECT_FALSE(trendOf({-1, -1, -1, 100, 200}).known());
  const long_runs::MemoryTrend trend = trendOf({-1, 100, 150, -1, 120, 300, -1});
  ASSERT_TRUE(trend.known());
  EXPECT_EQ(trend.firstLowKiB, 100);
  EXPECT_EQ(trend.lastLowKiB, 300);
}

}  // namespace
