// Real input through xdotool, which sends it with the XTEST extension, so the programs under
// test receive the same events a user's mouse and keyboard would produce.
#include "e2e.h"

#include <sys/wait.h>

#include <string>

namespace e2e {
namespace {

void appendMove(std::vector<std::string> &args, int x, int y) {
  args.insert(args.end(), {"mousemove", str(x), str(y)});
}

}  // namespace

bool xdotool(const std::vector<std::string> &args) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  Process p(argv);
  std::optional<int> status = p.waitExit();
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

void moveTo(int x, int y) { xdotool({"mousemove", str(x), str(y)}); }
void press(int button) { xdotool({"mousedown", str(button)}); }
void release(int button) { xdotool({"mouseup", str(button)}); }

// One xdotool call for the whole drag, so the moves follow each other as closely as a quick
// hand's would and the release comes while the pointer is still moving.
void drag(int x0, int y0, int x1, int y1, int steps, const std::string &modifier, int button) {
  if (steps < 1) steps = 1;
  std::vector<std::string> args;
  appendMove(args, x0, y0);
  if (!modifier.empty()) args.insert(args.end(), {"keydown", modifier});
  args.insert(args.end(), {"mousedown", str(button)});
  for (int i = 1; i <= steps; ++i)
    appendMove(args, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
  args.insert(args.end(), {"mouseup", str(button)});
  if (!modifier.empty()) args.insert(args.end(), {"keyup", modifier});
  xdotool(args);
}

void keyAt(int x, int y, const std::string &key) {
  std::vector<std::string> args;
  appendMove(args, x, y);
  args.insert(args.end(), {"key", key});
  xdotool(args);
}

bool resize(WindowId window, int width, int height) {
  if (!xdotool({"windowsize", str(static_cast<long>(window)), str(width), str(height)}))
    return false;
  return waitUntil([&] {
    Rect r = rootGeometry(window);
    return r.width == width && r.height == height;
  });
}

}  // namespace e2e
