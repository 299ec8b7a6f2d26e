// Frame rate of the viewer at rest and while its ball spins, against the bare frame program
// (the same frame, the same 500 × 500 window, no panel), counted from outside by the
// preloaded swap counter. Programs are measured in turn, several rounds, medians reported.
//   bench_frame_rate [--rounds N] [--seconds S]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "counted_program.h"

namespace {

using e2e::Millis;

struct Options {
  int rounds = 3;
  double seconds = 3.0;
};

// The ball is the panel's first control: a 52 px square 6 px in from the panel's top left.
constexpr int kBallCentreX = 6 + 26, kBallCentreY = 6 + 26;

Millis millis(double seconds) { return Millis(static_cast<long>(seconds * 1000)); }

Rates medianRates(const std::vector<Rates> &runs) {
  auto pick = [&](double Rates::*field) {
    std::vector<double> v;
    for (const Rates &r : runs) v.push_back(r.*field);
    return median(v);
  };
  Rates m;
  m.seconds = pick(&Rates::seconds);
  m.mainFps = pick(&Rates::mainFps);
  m.panelFps = pick(&Rates::panelFps);
  m.frameMs = pick(&Rates::frameMs);
  m.swapMs = pick(&Rates::swapMs);
  m.panelSwapMs = pick(&Rates::panelSwapMs);
  m.mainCpuMs = pick(&Rates::mainCpuMs);
  m.processCpuMs = pick(&Rates::processCpuMs);
  return m;
}

bool warmUp(CountedProgram &program) {
  if (!program.waitForMainFrames(30)) return false;
  std::this_thread::sleep_for(Millis(500));
  return true;
}

std::optional<Rates> measureBare(const Options &options, int strip) {
  CountedProgram bare({BenchPaths::bareFrame(), "500", std::to_string(strip)},
                      BenchPaths::viewerRunDir());
  if (!warmUp(bare)) return std::nullopt;
  return bare.measure(millis(options.seconds));
}

// The panel: the main window's lowest subwindow.
std::optional<e2e::Rect> panelGeometry(e2e::WindowId mainWindow) {
  std::optional<e2e::Rect> panel;
  for (e2e::WindowId w : e2e::childWindows(mainWindow)) {
    const e2e::Rect r = e2e::rootGeometry(w);
    if (!panel || r.y > panel->y) panel = r;
  }
  return panel;
}

// A quick horizontal flick across the ball: released while moving, it keeps spinning.
bool startSpin(const e2e::Rect &p, CountedProgram &viewer) {
  const int y = p.y + kBallCentreY;
  e2e::drag(p.x + kBallCentreX - 16, y, p.x + kBallCentreX + 16, y - 4, 8);
  // Spinning shows as the panel redrawing the turning ball on its own.
  std::optional<Tick> a = viewer.freshTick();
  std::this_thread::sleep_for(Millis(500));
  std::optional<Tick> b = viewer.freshTick();
  return a && b && b->frames(false) >= a->frames(false) + 5;
}

struct ViewerRates {
  Rates rest, spinning;
  bool spun = false;
  int panelHeight = 0;
};

std::optional<ViewerRates> measureViewer(const Options &options) {
  CountedProgram viewer({BenchPaths::viewer()}, BenchPaths::viewerRunDir());
  std::optional<e2e::WindowId> window = e2e::findWindow(BenchPaths::viewer());
  if (!window || !warmUp(viewer)) return std::nullopt;
  std::optional<e2e::Rect> panel = panelGeometry(*window);
  ViewerRates r;
  r.panelHeight = panel ? panel->height : 0;
  r.rest = viewer.measure(millis(options.seconds));
  r.spun = panel && startSpin(*panel, viewer);
  if (r.spun) r.spinning = viewer.measure(millis(options.seconds));
  return r;
}

void printRow(const char *name, const Rates &r, double bareFps, const char *target) {
  std::printf("%-20s %9.1f %10.2f %9.2f %9.2f %11.2f %10.2f %11.2f %8.3f  %s\n", name, r.mainFps,
              r.panelFps, r.frameMs, r.swapMs, r.panelSwapMs, r.mainCpuMs, r.processCpuMs,
              bareFps > 0 ? r.mainFps / bareFps : 0.0, target);
}

Options parse(int argc, char **argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--rounds")) o.rounds = std::max(1, std::atoi(argv[i + 1]));
    if (!std::strcmp(argv[i], "--seconds")) o.seconds = std::max(0.5, std::atof(argv[i + 1]));
  }
  return o;
}

}  // namespace

int main(int argc, char **argv) {
  const Options options = parse(argc, argv);
  std::vector<Rates> bareFull, bare, rest, spinning;
  bool allSpun = true;
  int panelHeight = 0;
  for (int round = 0; round < options.rounds; ++round) {
    std::optional<ViewerRates> v = measureViewer(options);
    if (!v) {
      std::fprintf(stderr, "frame rate: the viewer did not show its window (round %d)\n", round + 1);
      return 1;
    }
    panelHeight = v->panelHeight;
    std::optional<Rates> full = measureBare(options, 0);
    std::optional<Rates> b = measureBare(options, panelHeight);
    if (!full || !b) {
      std::fprintf(stderr, "frame rate: the bare program did not show its window (round %d)\n", round + 1);
      return 1;
    }
    bareFull.push_back(*full);
    bare.push_back(*b);
    rest.push_back(v->rest);
    if (v->spun) spinning.push_back(v->spinning);
    allSpun = allSpun && v->spun;
  }
  const Rates b = medianRates(bare), r = medianRates(rest);
  std::printf("\nFrame rate, 500x500 window, Mesa llvmpipe under Xvfb (median of %d rounds of %.1f s)\n",
              options.rounds, options.seconds);
  std::printf("%-20s %9s %10s %9s %9s %11s %10s %11s %8s  %s\n", "program", "main fps",
              "panel fps", "frame ms", "swap ms", "panel swap", "thread cpu", "process cpu", "vs bare", "target");
  printRow("bare, full window", medianRates(bareFull), b.mainFps, "");
  printRow("bare, same viewport", b, b.mainFps, "(the reference)");
  printRow("viewer at rest", r, b.mainFps, ">= 0.95; panel 0 fps");
  if (!spinning.empty()) printRow("viewer spinning", medianRates(spinning), b.mainFps, ">= 0.90");
  if (!allSpun) std::printf("(the flick did not start the ball spinning in every round)\n");
  std::printf("same viewport: the bare program leaves the panel's %d px strip empty, so it fills "
              "the viewer's scene pixels\n", panelHeight);
  std::printf("per-frame columns: ms per main-window frame; swap = inside glXSwapBuffers (rasterise + "
              "put image),\npanel swap per panel frame;\nthread cpu = the program's own thread; process cpu = all its threads "
              "(llvmpipe's too)\n");
  return 0;
}
