// The picture of a window at rest.
#include <thread>

#include "e2e.h"
#include "picture_comparison.h"

namespace e2e {

std::optional<Image> settledPicture(WindowId window, int rows, Millis gap, Millis bound) {
  // Grabs agree also when a viewer starved on a busy machine drew nothing between them, and
  // its first frame differs from the later ones; only grabs with a frame between them count.
  constexpr int agreeingGrabs = 3;
  Redraws redraws(window, rows);
  Image last = grab(window), now;
  redraws.drawnSinceAsked();
  int agreed = 0;
  const bool settled = waitUntil(
      [&] {
        std::this_thread::sleep_for(gap);
        now = grab(window);
        const bool drawn = redraws.drawnSinceAsked();
        if (!pictures::sameRows(now, last, rows))
          agreed = 0;
        else if (drawn)
          ++agreed;
        last = now;
        return agreed == agreeingGrabs;
      },
      bound);
  if (!settled) return std::nullopt;
  return now;
}

}  // namespace e2e
