// Whether memory readings taken at a steady pace over a run show growth that goes on: the
// lowest reading of the run's last third against the lowest of its first third. Resident
// memory moves by itself in steps of about half a MiB, up and down, as the allocator and the
// driver take and give back pages; the lowest reading of a stretch is the level the process
// comes back to between those moves. A step that stays raises that level once, however long
// the run; a leak raises it by its rate times the run's length. A slope fitted through the
// readings cannot tell the two apart in a short run: one step in the middle of a 15 s stretch
// fits as 3 MiB a minute, more than a leak of 4 KiB on each of ten frames a second.
#pragma once

#include <vector>

namespace long_runs {

// Of readings in KiB, oldest first; negative ones (nothing read) are left out. Needs three.
struct MemoryTrend {
  long firstLowKiB = -1, lastLowKiB = -1;  // -1: too few readings to judge
  bool known() const { return firstLowKiB >= 0 && lastLowKiB >= 0; }
  long growthKiB() const { return lastLowKiB - firstLowKiB; }
};

MemoryTrend trendOf(const std::vector<long> &readings);

}  // namespace long_runs
