// BMP loading: BmpImage::loadBmp against the limit and against stb_image's loader, on
// generated 256², 1024² and 4096² files. The limit is the whole file read with one fread
// into a buffer allocated exactly as the reader allocates its own (new each time, not
// zero-filled, with the same huge-page advice), so the two pay the same first touch of
// their pages. The same fread into one buffer kept for all iterations shows what that
// first touch costs. A table of ratios measured in this same run follows Google
// Benchmark's own report.
#include <benchmark/benchmark.h>
#include <stb/stb_image.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "image/bmp_image.h"
#include "image/pixel_buffer.h"
#include "test_bmp.h"

namespace {

const int kSizes[] = {256, 1024, 4096};

std::string fileFor(const std::string &dir, int size) {
  return dir + "/test_" + std::to_string(size) + ".bmp";
}

void loadBmp(benchmark::State &state, const std::string &path) {
  for (auto _ : state) {
    BmpImage image;
    benchmark::DoNotOptimize(image.loadBmp(path.c_str()));
    benchmark::DoNotOptimize(image.pixels);
  }
}

void freadFresh(benchmark::State &state, const std::string &path) {
  for (auto _ : state) {
    FILE *f = std::fopen(path.c_str(), "rb");
    struct stat info;
    fstat(fileno(f), &info);
    uint8_t *bytes = newPixelBuffer(static_cast<size_t>(info.st_size));
    benchmark::DoNotOptimize(std::fread(bytes, 1, info.st_size, f));
    std::fclose(f);
    benchmark::DoNotOptimize(bytes);
    delete[] bytes;
  }
}

void freadReused(benchmark::State &state, const std::string &path) {
  struct stat info;
  stat(path.c_str(), &info);
  std::vector<uint8_t> bytes(info.st_size);
  for (auto _ : state) {
    FILE *f = std::fopen(path.c_str(), "rb");
    benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    benchmark::DoNotOptimize(bytes.data());
  }
}

void stbLoad(benchmark::State &state, const std::string &path) {
  for (auto _ : state) {
    int w, h, n;
    stbi_uc *pixels = stbi_load(path.c_str(), &w, &h, &n, 3);
    benchmark::DoNotOptimize(pixels);
    stbi_image_free(pixels);
  }
}

// Keeps each run's time per iteration, in microseconds, for the ratio table.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
  explicit RecordingReporter(OutputOptions options) : ConsoleReporter(options) {}
  std::map<std::string, double> micros;
  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        micros[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
};

// The comparison is only fair if both loaders produce the same picture: stb_image puts the
// top row first, loadBmp keeps the file's (bottom-up) order.
bool loadersAgree(const std::string &path) {
  BmpImage image;
  if (!image.loadBmp(path.c_str())) return false;
  int w, h, n;
  stbi_uc *stb = stbi_load(path.c_str(), &w, &h, &n, 3);
  bool same = stb && w == image.cols && h == image.rows;
  for (int y = 0; same && y < h; ++y)
    same = std::memcmp(image.pixels + 3 * y * w, stb + 3 * (h - 1 - y) * w, 3 * w) == 0;
  stbi_image_free(stb);
  return same;
}

void printRatios(const std::map<std::string, double> &us) {
  std::printf("\nBMP loading, time per file (same run)\n");
  std::printf("%-8s %11s %10s %12s %12s %14s %12s %13s\n", "size", "loadBmp us", "fread us",
              "stb_image us", "reused us", "loadBmp/fread", "stb/loadBmp", "loadBmp/reused");
  for (int size : kSizes) {
    const std::string s = "/" + std::to_string(size);
    auto get = [&](const std::string &name) {
      auto it = us.find(name + s);
      return it == us.end() ? 0.0 : it->second;
    };
    const double mine = get("loadBmp"), limit = get("fread_fresh"), stb = get("stb_image");
    const double reused = get("fread_reused");
    std::printf("%-8s %11.1f %10.1f %12.1f %12.1f %14.2f %12.2f %13.2f\n",
                (std::to_string(size) + "^2").c_str(), mine, limit, stb, reused,
                limit > 0 ? mine / limit : 0.0, mine > 0 ? stb / mine : 0.0,
                reused > 0 ? mine / reused : 0.0);
  }
  std::printf("fread: one fread of the whole file into a new buffer allocated as the reader "
              "allocates (the limit);\nreused: into one buffer kept across iterations. targets: "
              "loadBmp/fread <= 1.3 at 4096^2; stb/loadBmp >= 2\n");
}

}  // namespace

int main(int argc, char **argv) {
  char dirTemplate[] = "/tmp/bench_bmp_XXXXXX";
  const char *dir = mkdtemp(dirTemplate);
  if (!dir) {
    std::perror("mkdtemp");
    return 1;
  }
  for (int size : kSizes)
    if (!writeTestBmp(fileFor(dir, size), size, size)) {
      std::fprintf(stderr, "cannot write %s\n", fileFor(dir, size).c_str());
      return 1;
    }

  // loadBmp prints two header lines per file; they go nowhere during the measurement, and the
  // report goes to stderr meanwhile.
  std::fflush(stdout);
  const int realStdout = dup(STDOUT_FILENO);
  if (!std::freopen("/dev/null", "w", stdout)) return 1;
  bool agree = true;
  for (int size : kSizes) agree = loadersAgree(fileFor(dir, size)) && agree;

  for (int size : kSizes) {
    const std::string path = fileFor(dir, size), s = "/" + std::to_string(size);
    benchmark::RegisterBenchmark(("loadBmp" + s).c_str(), loadBmp, path)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("fread_fresh" + s).c_str(), freadFresh, path)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("fread_reused" + s).c_str(), freadReused, path)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("stb_image" + s).c_str(), stbLoad, path)->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  // The report goes to stderr; colour only on a terminal.
  RecordingReporter reporter(isatty(STDERR_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                   : benchmark::ConsoleReporter::OO_Tabular);
  reporter.SetOutputStream(&std::cerr);
  reporter.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::fflush(stdout);
  dup2(realStdout, STDOUT_FILENO);
  close(realStdout);
  if (!agree) std::printf("WARNING: loadBmp and stb_image gave different pixels\n");
  printRatios(reporter.micros);

  for (int size : kSizes) unlink(fileFor(dir, size).c_str());
  rmdir(dir);
  return agree ? 0 : 1;
}
