// Scaling: the bare frame program's frame time for window sizes 500² to 2000² and texture
// sizes 256² to 4096² (both cones get a generated texture of that size), and where the time
// goes: inside glXSwapBuffers (Mesa rasterises the queued frame there and puts the image on
// the X server; it grows with the pixels filled), the program's own thread per frame (GL
// command building and the event loop), and the start-up cost of loading and uploading the
// two textures.
// Each cell is measured in several rounds, the sizes in turn, and the median is reported.
//   bench_scaling [--seconds S] [--rounds N]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "command_line.h"
#include "counted_program.h"
#include "image/bmp_image.h"
#include "medians.h"
#include "temp_folder.h"
#include "test_bmp.h"

namespace {

const int kWindowSizes[] = {500, 1000, 2000};
const int kTextureSizes[] = {256, 1024, 2048, 4096};

struct Cell {
  Rates rates;
  double initMs = 0;
};

// Both textures of this size in a folder of their own, removed at the end; nullptr when they
// cannot be written.
std::unique_ptr<e2e::TempFolder> textureDir(int size) {
  auto dir = std::make_unique<e2e::TempFolder>("bench_textures");
  if (!writeTestBmp(dir->file("zorv.bmp"), size, size) ||
      !writeTestBmp(dir->file("mandril.bmp"), size, size))
    return nullptr;
  return dir;
}

// Both files through loadBmp, as initRendering reads them, without the upload.
double loadMs(const std::string &dir) {
  std::fflush(stdout);
  const int keep = dup(STDOUT_FILENO);
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  // The clock stops before the record is freed: initRendering keeps its image for good, and
  // giving back a large buffer's pages would be counted against the upload otherwise.
  BmpImage image;
  const auto start = std::chrono::steady_clock::now();
  image.loadBmp((dir + "/zorv.bmp").c_str());
  image.loadBmp((dir + "/mandril.bmp").c_str());
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  std::fflush(stdout);
  dup2(keep, STDOUT_FILENO);
  close(keep);
  return spent.count();
}

std::optional<Cell> measure(int window, const std::string &dir, double seconds) {
  CountedProgram bare({BenchPaths::bareFrame(), std::to_string(window)}, dir);
  if (!bare.waitForMainFrames(10, e2e::Millis(60000))) return std::nullopt;
  std::this_thread::sleep_for(e2e::Millis(300));
  Cell c;
  c.rates = bare.measure(e2e::Millis(static_cast<long>(seconds * 1000)));
  for (const std::string &line : bare.process().lines())
    if (line.rfind("init_ms ", 0) == 0) c.initMs = std::atof(line.c_str() + 8);
  return c;
}

Cell medianCell(const std::vector<Cell> &runs) {
  std::vector<Rates> rates;
  std::vector<double> initMs;
  for (const Cell &c : runs) {
    rates.push_back(c.rates);
    initMs.push_back(c.initMs);
  }
  return {medianRates(rates), median(initMs)};
}

}  // namespace

int main(int argc, char **argv) {
  double seconds = 2.0;
  int rounds = 3;
  command_line::CommandLine({{"seconds", "SECONDS", command_line::numberInto(seconds, 0.5)},
                             {"rounds", "N", command_line::wholeNumberInto(rounds, 1)}})
      .parse(argc, argv);

  std::map<int, std::unique_ptr<e2e::TempFolder>> dirs;
  std::map<int, std::vector<double>> loadRuns;
  for (int texture : kTextureSizes) {
    dirs[texture] = textureDir(texture);
    if (!dirs[texture]) {
      std::fprintf(stderr, "scaling: cannot write textures\n");
      return 1;
    }
  }
  std::map<std::pair<int, int>, std::vector<Cell>> runs;  // (window, texture)
  bool failed = false;
  for (int round = 0; round < rounds && !failed; ++round)
    for (int texture : kTextureSizes) {
      loadRuns[texture].push_back(loadMs(dirs[texture]->path()));
      for (int window : kWindowSizes) {
        std::optional<Cell> c = measure(window, dirs[texture]->path(), seconds);
        if (!c) {
          std::fprintf(stderr, "scaling: no frames at %d^2 with %d^2 textures\n", window, texture);
          failed = true;
          break;
        }
        runs[{window, texture}].push_back(*c);
      }
    }
  if (failed) return 1;
  std::map<std::pair<int, int>, Cell> cells;
  for (const auto &r : runs) cells[r.first] = medianCell(r.second);
  std::map<int, double> loads;
  for (const auto &l : loadRuns) loads[l.first] = median(l.second);

  std::printf(
      "\nFrame time in ms (bare frame program, median of %d; rows: window, columns: both "
      "textures)\n",
      rounds);
  std::printf("%-8s", "window");
  for (int t : kTextureSizes) std::printf(" %9s", (std::to_string(t) + "^2").c_str());
  std::printf(" %12s\n", "vs 500^2");
  for (int w : kWindowSizes) {
    std::printf("%-8s", (std::to_string(w) + "^2").c_str());
    for (int t : kTextureSizes) std::printf(" %9.2f", cells[{w, t}].rates.frameMs);
    std::printf(" %12.2f\n", cells[{w, 256}].rates.frameMs / cells[{500, 256}].rates.frameMs);
  }

  std::printf("\nWhere a frame's time goes (256^2 textures; ms per frame)\n");
  std::printf("%-8s %8s %9s %9s %11s %12s %11s\n", "window", "fps", "frame ms", "swap ms",
              "thread cpu", "process cpu", "pixels/us");
  for (int w : kWindowSizes) {
    const Rates &r = cells[{w, 256}].rates;
    std::printf("%-8s %8.1f %9.2f %9.2f %11.2f %12.2f %11.1f\n", (std::to_string(w) + "^2").c_str(),
                r.mainFps, r.frameMs, r.swapMs, r.mainCpuMs, r.processCpuMs,
                r.frameMs > 0 ? static_cast<double>(w) * w / (r.frameMs * 1000) : 0.0);
  }

  std::printf("\nTextures at start-up (both files; initRendering in a 500^2 window)\n");
  std::printf("%-8s %10s %12s %14s %14s\n", "texture", "init ms", "loadBmp ms", "upload etc ms",
              "frame ms 500^2");
  for (int t : kTextureSizes) {
    const Cell &c = cells[{500, t}];
    std::printf("%-8s %10.1f %12.1f %14.1f %14.2f\n", (std::to_string(t) + "^2").c_str(), c.initMs,
                loads[t], c.initMs - loads[t], c.rates.frameMs);
  }
  std::printf(
      "swap = inside glXSwapBuffers (llvmpipe rasterises there and the image goes to the "
      "X server);\nthread cpu = the program's own thread; process cpu = all threads "
      "(llvmpipe's workers too)\n");
  return 0;
}
