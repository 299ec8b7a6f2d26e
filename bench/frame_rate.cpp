// Frame rate of the viewer at rest and while its ball spins, against the bare frame program
// (the same frame in the same 500 × 500 window, no panel), and the tutor at rest against the
// viewer (the same scene window and panel, its pane of calls shown beside them), counted from
// outside by the preloaded swap hook. All programs stay started; one runs while the others are
// stopped (SIGSTOP), in turn, for many short slices, so a change in the machine's load touches all
// of them alike. The windows lie on top of each other, and GLUT draws no window that is fully
// covered, so each one is raised for its slice. Medians of the slices are reported.
//   bench_frame_rate [--rounds N] [--seconds S]   (N slices of S seconds per program and phase)
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "command_line.h"
#include "counted_program.h"
#include "medians.h"
#include "viewer_windows.h"

namespace {

using e2e::Millis;

constexpr char paneTitle[] = "tutor: the frame's calls";

struct Options {
  int rounds = 5;
  double seconds = 1.0;
};

struct Contender {
  Contender(std::unique_ptr<CountedProgram> p, e2e::WindowId w)
      : program(std::move(p)), window(w) {}
  std::unique_ptr<CountedProgram> program;
  e2e::WindowId window;
  std::vector<Rates> slices;
  void stop() { ::kill(program->process().pid(), SIGSTOP); }
  void resume() {
    ::kill(program->process().pid(), SIGCONT);
    e2e::xdotool({"windowraise", std::to_string(window)});
  }
};

bool warmUp(CountedProgram &program) {
  if (!program.waitForMainFrames(30)) return false;
  std::this_thread::sleep_for(Millis(300));
  return true;
}

// A quick horizontal flick across the ball: released while moving, it keeps spinning, which
// shows as the panel redrawing the turning ball on its own.
bool startSpin(const e2e::ViewerWindows &windows, CountedProgram &viewer) {
  const int x = windows.ballX(), y = windows.ballY();
  e2e::drag(x - 16, y, x + 16, y - 4, 8);
  std::optional<Tick> a = viewer.freshTick();
  std::this_thread::sleep_for(Millis(500));
  std::optional<Tick> b = viewer.freshTick();
  return a && b && b->frames(false) >= a->frames(false) + 5;
}

// Each contender in turn runs for one slice while the others are stopped.
void measureInTurn(std::vector<Contender *> contenders, const Options &options) {
  const Millis slice(static_cast<long>(options.seconds * 1000));
  for (Contender *c : contenders) c->stop();
  for (int round = 0; round < options.rounds; ++round)
    for (Contender *c : contenders) {
      c->resume();
      std::this_thread::sleep_for(Millis(100));  // back at its pace
      c->slices.push_back(c->program->measure(slice));
      c->stop();
    }
  for (Contender *c : contenders) c->resume();
}

// The tutor's slice against the viewer's of the same round, each ratio of main-window frames.
double medianRatio(const Contender &tutor, const Contender &viewer) {
  std::vector<double> ratios;
  for (size_t k = 0; k < tutor.slices.size() && k < viewer.slices.size(); ++k)
    if (viewer.slices[k].mainFps > 0)
      ratios.push_back(tutor.slices[k].mainFps / viewer.slices[k].mainFps);
  return median(ratios);
}

void printRow(const char *name, const Rates &r, double bareFps, const char *target) {
  std::printf("%-24s %9.1f %10.2f %9.2f %9.2f %11.2f %10.2f %11.2f %8.3f  %s\n", name, r.mainFps,
              r.panelFps, r.frameMs, r.swapMs, r.panelSwapMs, r.mainCpuMs, r.processCpuMs,
              bareFps > 0 ? r.mainFps / bareFps : 0.0, target);
}

Options parse(int argc, char **argv) {
  Options o;
  command_line::CommandLine({{"rounds", "N", command_line::wholeNumberInto(o.rounds, 1)},
                             {"seconds", "SECONDS", command_line::numberInto(o.seconds, 0.3)}})
      .parse(argc, argv);
  return o;
}

}  // namespace

int main(int argc, char **argv) {
  const Options options = parse(argc, argv);

  // Started one at a time, each stopped once warm, so that start-ups do not overlap.
  auto viewerProgram = std::make_unique<CountedProgram>(
      std::vector<std::string>{BenchPaths::viewer()}, BenchPaths::viewerRunDir());
  const std::optional<e2e::ViewerWindows> windows = e2e::waitForViewer(BenchPaths::viewer());
  if (!windows || !warmUp(*viewerProgram)) {
    std::fprintf(stderr, "frame rate: the viewer did not show its window with its panel\n");
    return 1;
  }
  Contender viewer(std::move(viewerProgram), windows->main);
  viewer.stop();
  const int strip = windows->panelRect.height;
  auto startBare = [](int stripHeight, const std::string &title) -> std::optional<Contender> {
    auto program = std::make_unique<CountedProgram>(
        std::vector<std::string>{BenchPaths::bareFrame(), "500", std::to_string(stripHeight),
                                 title},
        BenchPaths::viewerRunDir());
    std::optional<e2e::WindowId> w = e2e::findWindow(title);
    if (!w || !warmUp(*program)) return std::nullopt;
    Contender c(std::move(program), *w);
    c.stop();
    return c;
  };
  std::optional<Contender> bareStarted = startBare(strip, "bare frame, same viewport");
  std::optional<Contender> bareFullStarted = startBare(0, "bare frame, full window");
  if (!bareStarted || !bareFullStarted) {
    std::fprintf(stderr, "frame rate: the bare frame program did not show its window\n");
    return 1;
  }
  Contender &bare = *bareStarted, &bareFull = *bareFullStarted;

  // The tutor's main window is the viewer's, at the viewer's place; its pane lies beside it,
  // uncovered, and is redrawn only when a number it shows changes.
  auto tutorProgram = std::make_unique<CountedProgram>(std::vector<std::string>{TUTOR_PATH},
                                                       BenchPaths::viewerRunDir());
  const std::optional<e2e::ViewerWindows> tutorWindows = e2e::waitForViewer(TUTOR_PATH);
  const std::optional<e2e::WindowId> pane = e2e::findWindow(paneTitle);
  if (!tutorWindows || !pane || !warmUp(*tutorProgram)) {
    std::fprintf(stderr, "frame rate: the tutor did not show its window, panel and pane\n");
    return 1;
  }
  Contender tutor(std::move(tutorProgram), tutorWindows->main);
  tutor.stop();

  measureInTurn({&bare, &viewer, &bareFull, &tutor}, options);
  const Rates rest = medianRates(viewer.slices);
  const Rates tutorRest = medianRates(tutor.slices);
  const double tutorToViewer = medianRatio(tutor, viewer);
  tutor.stop();  // out of the way of the spinning phase

  bare.stop();
  bareFull.stop();
  e2e::xdotool({"windowraise", std::to_string(viewer.window)});
  const bool spun = startSpin(*windows, *viewer.program);
  Contender spinning(std::move(viewer.program), viewer.window);
  Contender bareAgain(std::move(bare.program), bare.window);
  if (spun) measureInTurn({&bareAgain, &spinning}, options);
  bareFull.resume();

  std::printf(
      "\nFrame rate, 500x500 window, Mesa llvmpipe under Xvfb (median of %d slices of %.1f s "
      "each, programs in turn)\n",
      options.rounds, options.seconds);
  std::printf("%-24s %9s %10s %9s %9s %11s %10s %11s %8s  %s\n", "program", "main fps", "panel fps",
              "frame ms", "swap ms", "panel swap", "thread cpu", "process cpu", "vs bare",
              "target");
  const Rates bareRest = medianRates(bare.slices);
  printRow("bare, full window", medianRates(bareFull.slices), bareRest.mainFps, "");
  printRow("bare, same viewport", bareRest, bareRest.mainFps, "(reference at rest)");
  printRow("viewer at rest", rest, bareRest.mainFps, ">= 0.95; panel 0 fps");
  printRow("tutor at rest", tutorRest, bareRest.mainFps, "");
  if (spun) {
    const Rates bareSpin = medianRates(bareAgain.slices);
    printRow("bare, same viewport (2)", bareSpin, bareSpin.mainFps, "(reference spinning)");
    printRow("viewer spinning", medianRates(spinning.slices), bareSpin.mainFps, ">= 0.90");
  } else {
    std::printf("viewer spinning: the flick did not start the ball spinning\n");
  }
  std::printf(
      "vs bare: against the bare slices taken in turn with it ((2): while the viewer spins);\n"
      "same viewport: the bare program leaves the panel's %d px strip empty, so it fills the "
      "viewer's scene pixels\n",
      strip);
  std::printf(
      "per-frame columns, ms: swap = inside glXSwapBuffers (rasterise + put image) per "
      "main-window frame,\npanel swap per panel frame, thread cpu = the program's own "
      "thread, process cpu = all its threads\n");
  std::printf(
      "tutor at rest against the viewer at rest, main-window frames, median of the rounds' "
      "ratios: %.3f (target >= 0.95; its pane, a top-level window counted with the main one, "
      "draws only on a change, so at rest not at all)\n",
      tutorToViewer);
  tutor.resume();
  return 0;
}
