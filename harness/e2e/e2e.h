// Support for end-to-end tests against real windows on the X server named by $DISPLAY
// (harness/x/with-xvfb starts a private Xvfb per test): child processes whose standard
// output is read line by line, windows found by title, real input through xdotool (XTest),
// and screenshots through XGetImage.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "image.h"

namespace e2e {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::milliseconds;

// Generous default bound for anything a test waits for; tests wait for conditions, never
// for a fixed time.
constexpr Millis kWaitBound{20000};

// Polls `condition` (every few ms) until it holds or `bound` has passed; true if it held.
bool waitUntil(const std::function<bool()> &condition, Millis bound = kWaitBound);

// A child process with its standard output captured through a pipe (stderr is inherited).
// The destructor kills and reaps it if it is still running.
class Process {
public:
  // Starts argv[0] (a path) with the arguments, in `workingDir` (empty: the current one).
  // Extra environment entries "NAME=value" are added to the inherited environment.
  Process(const std::vector<std::string> &argv, const std::string &workingDir = "",
          const std::vector<std::string> &extraEnv = {});
  ~Process();
  Process(const Process &) = delete;
  Process &operator=(const Process &) = delete;

  int pid() const { return pid_; }

  // Everything read from stdout so far (reads what is available without blocking first).
  const std::string &output();
  // Complete lines of stdout read so far.
  std::vector<std::string> lines();
  // Waits until a complete stdout line satisfies `match`; returns it, or nullopt after `bound`
  // (or as soon as stdout has been closed without such a line). Lines already seen count;
  // `fromLine` skips the first lines.
  std::optional<std::string> waitForLine(const std::function<bool(const std::string &)> &match,
                                         Millis bound = kWaitBound, size_t fromLine = 0);

  bool running();
  // Waits for the process to end; its wait status (as waitpid gives it), or nullopt after `bound`.
  std::optional<int> waitExit(Millis bound = kWaitBound);
  void kill();  // SIGKILL and reap

private:
  void pump(int timeoutMs);
  int pid_ = -1;
  int stdoutFd_ = -1;
  std::string output_;
  std::optional<int> status_;
};

// The command that starts `program`, a program of this build: through the build's runner, the
// emulator of a cross build for another processor (qemu-user, where the kernel has no
// binfmt_misc to call it by itself), or directly.
std::vector<std::string> programCommand(const std::string &program);
// Whether the build's programs start through a runner.
bool programsHaveARunner();

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

// A screenshot, compared with picture_comparison.h.
using Image = pictures::Image;

using WindowId = unsigned long;

// The top-level window titled exactly `title` once it is mapped, or nullopt after `bound`.
std::optional<WindowId> findWindow(const std::string &title, Millis bound = kWaitBound);
// The mapped child windows of `window` (GLUT subwindows), in stacking order.
std::vector<WindowId> childWindows(WindowId window);
// Geometry of `window` relative to the root window (x, y) and its size.
Rect rootGeometry(WindowId window);
std::string windowName(WindowId window);
// Screenshot of `window`'s current contents (including its subwindows).
Image grab(WindowId window);
// The windows that Wine keeps off the screen, each inside a 1 x 1 window of its own parked at
// (-1, -1): where Wine 8 draws a GL child window, which it does not show in its parent.
std::vector<WindowId> parkedWindows();
// `window`'s contents read from the window itself rather than from the screen at its place:
// for a window off the screen, whose contents the server keeps, as it does for Wine's parked
// windows (redirected through the Composite extension).
Image grabOwn(WindowId window);

// Whether `window` (its subwindows included) was drawn in on its first `rows` rows, as the X
// DAMAGE extension reports each frame presented there.
class Redraws {
public:
  Redraws(WindowId window, int rows);
  ~Redraws();
  Redraws(const Redraws &) = delete;
  Redraws &operator=(const Redraws &) = delete;

  // Since the last call or the watch's start, up to the reply to the last request to the
  // server (a grab's): so a grab that follows a true answer holds a frame the one before lacks.
  bool drawnSinceAsked();

private:
  int rows_;
  unsigned long damage_ = 0;
};

// A screenshot of `window` once successive ones taken `gap` apart have agreed three times in a
// row on their first `rows` rows, each with a frame presented since the one before: the
// picture at rest. Nullopt when they do not within `bound`.
std::optional<Image> settledPicture(WindowId window, int rows, Millis gap = Millis(20),
                                    Millis bound = kWaitBound);

// A number as text: xdotool's arguments, the checks' messages.
inline std::string str(long value) { return std::to_string(value); }

// Runs xdotool with these arguments and waits for it; true if it exited with 0.
// Several xdotool commands may be chained in one call, as xdotool allows.
bool xdotool(const std::vector<std::string> &args);

// Convenience input on root coordinates, all through xdotool.
void moveTo(int x, int y);
void press(int button = 1);
void release(int button = 1);
// Left-drag from (x0, y0) to (x1, y1) in `steps` moves; `modifier` ("shift", "ctrl" or empty)
// is held from before the press to after the release.
void drag(int x0, int y0, int x1, int y1, int steps = 10, const std::string &modifier = "",
          int button = 1);
// Types one key (xdotool key name, e.g. "Escape", "a") with the pointer over (x, y), so the
// window there has the keyboard focus (no window manager runs under Xvfb).
void keyAt(int x, int y, const std::string &key);
// Resizes a top-level window and waits until the server reports the new size.
bool resize(WindowId window, int width, int height);

}  // namespace e2e
