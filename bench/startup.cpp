// Start-up: time from exec to the first frame the main window presents, for the viewer, the
// bare frame program (same frame, same textures, no panel: the peer the viewer is held to)
// and a bare GLUT program that presents one empty frame, which shows what a window alone
// costs. Each program is ended once that frame is out; the programs run in turn, several
// rounds, medians reported. The texture loading time is the bare frame program's own
// measurement of initRendering.
//   bench_startup [--rounds N]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "command_line.h"
#include "counted_program.h"
#include "medians.h"

namespace {

struct Startup {
  double ms = 0;
  double initMs = -1;  // the bare frame program's reports, if any
  double firstFrameMs = -1;
};

double reported(const std::vector<std::string> &lines, const std::string &name) {
  for (const std::string &line : lines)
    if (line.rfind(name + " ", 0) == 0) return std::atof(line.c_str() + name.size() + 1);
  return -1;
}

std::optional<Startup> timeToFirstFrame(const std::string &program) {
  const uint64_t start = monotonicNowNs();
  CountedProgram p({program}, BenchPaths::viewerRunDir());
  std::optional<uint64_t> first;
  e2e::waitUntil([&] { return (first = p.log().firstFrameNs(true)).has_value(); });
  if (!first) return std::nullopt;
  if (program == BenchPaths::bareFrame())  // its report of the first frame follows that frame
    p.process().waitForLine(
        [](const std::string &l) { return l.rfind("first_frame_ms ", 0) == 0; });
  Startup s;
  s.ms = (*first - start) / 1e6;
  s.initMs = reported(p.process().lines(), "init_ms");
  s.firstFrameMs = reported(p.process().lines(), "first_frame_ms");
  return s;
}

}  // namespace

int main(int argc, char **argv) {
  int rounds = 10;
  command_line::CommandLine({{"rounds", "N", command_line::wholeNumberInto(rounds, 1)}})
      .parse(argc, argv);

  const std::vector<std::pair<const char *, std::string>> programs = {
      {"bare glut", BenchPaths::bareGlut()},
      {"bare frame", BenchPaths::bareFrame()},
      {"viewer", BenchPaths::viewer()}};
  std::vector<std::vector<double>> times(programs.size());
  std::vector<double> textureMs, firstFrameMs;
  for (int round = 0; round < rounds; ++round)
    for (size_t i = 0; i < programs.size(); ++i) {
      std::optional<Startup> s = timeToFirstFrame(programs[i].second);
      if (!s) {
        std::fprintf(stderr, "start-up: %s presented no frame\n", programs[i].first);
        return 1;
      }
      times[i].push_back(s->ms);
      if (s->initMs >= 0) textureMs.push_back(s->initMs);
      if (s->firstFrameMs >= 0) firstFrameMs.push_back(s->firstFrameMs);
    }

  const double bareFrame = median(times[1]);
  const double viewer = median(times[2]);
  const double textures = median(textureMs);
  std::printf("\nStart-up, exec to first presented frame of the main window (median of %d runs)\n",
              rounds);
  std::printf("%-12s %10s %10s %10s\n", "program", "median ms", "min ms", "vs frame");
  for (size_t i = 0; i < programs.size(); ++i) {
    const double m = median(times[i]);
    std::printf("%-12s %10.1f %10.1f %10.2f\n", programs[i].first, m,
                *std::min_element(times[i].begin(), times[i].end()), m / bareFrame);
  }
  const double limit = 1.2 * bareFrame;
  std::printf("texture loading (initRendering in the bare frame program): %.1f ms\n", textures);
  std::printf("first frame of the scene (display + glFinish in the bare frame program): %.1f ms\n",
              median(firstFrameMs));
  std::printf("target: viewer <= 1.2 x bare frame = %.1f ms; viewer %.1f ms: %s\n", limit, viewer,
              viewer <= limit ? "met" : "missed");
  return 0;
}
