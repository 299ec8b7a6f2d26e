// The picture of a window at rest.
#include <thread>

#include "e2e.h"
#include "picture_comparison.h"

namespace e2e {

std::optional<Image> settledPicture(WindowId window, int rows, Millis gap, Millis bound) {
  // Two grabs can agree only because the viewer, starved on a busy machine, drew nothing
  // between them; a picture that stays the same over several gaps in a row is at rest.
  constexpr int agreeingGrabs = 3;
  Image last = grab(window), now;
  int agreed = 0;
  const bool settled = waitUntil(
      [&] {
        std::this_thread::sleep_for(gap);
        now = grab(window);
        agreed = pictures::sameRows(now, last, rows) ? agreed + 1 : 0;
        last = now;
        return agreed == agreeingGrabs;
      },
      bound);
  if (!settled) return std::nullopt;
  return now;
}

}  // namespace e2e
