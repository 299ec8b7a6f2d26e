// BMP loading: BmpImage::loadBmp against the limits of its work and against stb_image's
// loader, on generated 256², 1024², 2048² and 4096² files (in the page cache, as the textures
// are after the first start).
//
// The strict limit is one read() of the whole file into a fresh buffer mapped on its own,
// aligned to 2 MiB and advised to be huge pages: the fewest and cheapest first touches a
// new buffer can have, and the kernel's own copy, with no red-blue swap and no header. The
// reader's limit is one fread of the whole file into a buffer allocated as the reader
// allocates its own (newPixelBuffer), so that both pay the same first touch; below 32 MiB
// that buffer comes from the heap, which hands back the pages of the last load, and there the
// strict limit, paying for fresh pages, is no guide. The same fread into one buffer kept for
// all iterations shows what the first touch costs.
//
// All loaders run in interleaved rounds (each round times a batch of every loader at every
// size, in a rotating order), so that a change in the machine's load hits all of them alike;
// the table gives each loader's best round and the median over rounds of the ratios.
//
//   bench_bmp_load [--rounds N]                 the table
//   bench_bmp_load --only LOADER SIZE COUNT     COUNT loads by one loader, for perf stat
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stb/stb_image.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "image/bmp_image.h"
#include "image/pixel_buffer.h"
#include "temp_folder.h"
#include "test_bmp.h"

namespace {

const int kSizes[] = {256, 1024, 2048, 4096};
constexpr double kBatchSeconds = 0.02;  // each loader's share of a round, per size

std::string fileFor(const std::string &dir, int size) {
  return dir + "/test_" + std::to_string(size) + ".bmp";
}

size_t fileBytes(const std::string &path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? static_cast<size_t>(info.st_size) : 0;
}

void loadBmp(const std::string &path) {
  BmpImage image;
  benchmark::DoNotOptimize(image.loadBmp(path.c_str()));
  benchmark::DoNotOptimize(image.pixels);
}

constexpr size_t kHugePage = size_t{1} << 21;

size_t hugePagesFor(size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

// A fresh buffer of whole huge pages on a huge-page boundary, advised to be huge pages.
uint8_t *newHugePageBuffer(size_t bytes) {
  const size_t length = hugePagesFor(bytes);
  void *mapped =
      mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) std::abort();
  const uintptr_t raw = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t start = (raw + kHugePage - 1) & ~(kHugePage - 1);
  if (start > raw) munmap(mapped, start - raw);
  munmap(reinterpret_cast<void *>(start + length), raw + kHugePage - start);
  madvise(reinterpret_cast<void *>(start), length, MADV_HUGEPAGE);
  return reinterpret_cast<uint8_t *>(start);
}

void readStrict(const std::string &path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info;
  fstat(fd, &info);
  const size_t bytes = static_cast<size_t>(info.st_size);
  uint8_t *buffer = newHugePageBuffer(bytes);
  benchmark::DoNotOptimize(read(fd, buffer, bytes));
  close(fd);
  benchmark::DoNotOptimize(buffer);
  munmap(buffer, hugePagesFor(bytes));
}

void freadAsReader(const std::string &path) {
  FILE *f = std::fopen(path.c_str(), "rb");
  struct stat info;
  fstat(fileno(f), &info);
  const size_t bytes = static_cast<size_t>(info.st_size);
  uint8_t *buffer = newPixelBuffer(bytes);
  benchmark::DoNotOptimize(std::fread(buffer, 1, bytes, f));
  std::fclose(f);
  benchmark::DoNotOptimize(buffer);
  freePixelBuffer(buffer, bytes);
}

void freadReused(const std::string &path) {
  static std::vector<uint8_t> buffer;
  buffer.resize(std::max(buffer.size(), fileBytes(path)));
  FILE *f = std::fopen(path.c_str(), "rb");
  benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), f));
  std::fclose(f);
  benchmark::DoNotOptimize(buffer.data());
}

void stbLoad(const std::string &path) {
  int w, h, n;
  stbi_uc *pixels = stbi_load(path.c_str(), &w, &h, &n, 3);
  benchmark::DoNotOptimize(pixels);
  stbi_image_free(pixels);
}

struct Loader {
  const char *name;
  void (*load)(const std::string &path);
};
const Loader kLoaders[] = {{"loadBmp", loadBmp},
                           {"strict", readStrict},
                           {"fread", freadAsReader},
                           {"reused", freadReused},
                           {"stb_image", stbLoad}};
constexpr size_t kLoaderCount = sizeof kLoaders / sizeof kLoaders[0];
enum { kLoadBmp, kStrict, kFread, kReused, kStb };

// Microseconds per load over a batch of loads lasting at least kBatchSeconds.
double timeBatch(const Loader &loader, const std::string &path) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  long count = 0;
  std::chrono::duration<double> spent{};
  do {
    loader.load(path);
    ++count;
    spent = Clock::now() - start;
  } while (spent.count() < kBatchSeconds);
  return spent.count() * 1e6 / count;
}

// micros[round][size][loader]
using Rounds = std::vector<std::vector<std::vector<double>>>;

Rounds timeRounds(const std::string &dir, int rounds) {
  const size_t sizes = sizeof kSizes / sizeof kSizes[0];
  for (int size : kSizes)  // once untimed, so that every file and code path is warm
    for (const Loader &loader : kLoaders) loader.load(fileFor(dir, size));
  Rounds micros(rounds, std::vector<std::vector<double>>(sizes, std::vector<double>(kLoaderCount)));
  for (int round = 0; round < rounds; ++round)
    for (size_t s = 0; s < sizes; ++s)
      for (size_t k = 0; k < kLoaderCount; ++k) {
        const size_t loader = (k + round) % kLoaderCount;
        micros[round][s][loader] = timeBatch(kLoaders[loader], fileFor(dir, kSizes[s]));
      }
  return micros;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n == 0 ? 0.0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The best round's time of a loader at one size.
double best(const Rounds &micros, size_t size, size_t loader) {
  double fastest = micros[0][size][loader];
  for (const auto &round : micros) fastest = std::min(fastest, round[size][loader]);
  return fastest;
}

// The median over rounds of a / b, both timed in the same round.
double medianRatio(const Rounds &micros, size_t size, size_t a, size_t b) {
  std::vector<double> ratios;
  for (const auto &round : micros) ratios.push_back(round[size][a] / round[size][b]);
  return median(ratios);
}

void printTable(const Rounds &micros) {
  std::printf("\nBMP loading, microseconds per file, best of %zu interleaved rounds\n",
              micros.size());
  std::printf("%-7s %9s %9s %9s %9s %10s  %-14s %-14s %-14s %s\n", "size", "loadBmp", "strict",
              "fread", "reused", "stb_image", "loadBmp/strict", "loadBmp/fread", "loadBmp/reused",
              "stb/loadBmp");
  for (size_t s = 0; s < sizeof kSizes / sizeof kSizes[0]; ++s) {
    double us[kLoaderCount];
    for (size_t k = 0; k < kLoaderCount; ++k) us[k] = best(micros, s, k);
    auto ratio = [&](size_t a, size_t b) {
      char text[32];
      std::snprintf(text, sizeof text, "%.2f (%.2f)", us[a] / us[b], medianRatio(micros, s, a, b));
      return std::string(text);
    };
    std::printf("%-7s %9.1f %9.1f %9.1f %9.1f %10.1f  %-14s %-14s %-14s %.1f\n",
                (std::to_string(kSizes[s]) + "^2").c_str(), us[kLoadBmp], us[kStrict], us[kFread],
                us[kReused], us[kStb], ratio(kLoadBmp, kStrict).c_str(),
                ratio(kLoadBmp, kFread).c_str(), ratio(kLoadBmp, kReused).c_str(),
                us[kStb] / us[kLoadBmp]);
  }
  std::printf(
      "ratios: of the best rounds (median over rounds in brackets).\n"
      "strict: one read() of the file into a fresh 2 MiB-aligned buffer with huge-page advice; "
      "the\n"
      "  limit at 4096^2, and no guide below 32 MiB, where the heap gives the reader warm pages.\n"
      "fread: one fread into a buffer allocated as the reader allocates its own (newPixelBuffer).\n"
      "reused: one fread into a buffer kept across loads.\n"
      "targets: loadBmp/strict <= 1.2 at 4096^2; stb/loadBmp >= 2\n");
}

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

const Loader *loaderNamed(const std::string &name) {
  for (const Loader &loader : kLoaders)
    if (name == loader.name) return &loader;
  return nullptr;
}

}  // namespace

// With --only, LOADER loads the test file of SIZE COUNT times, for a profiler to count.
int main(int argc, char **argv) {
  int rounds = 15;
  const Loader *loader = nullptr;
  command_line::CommandLine commandLine(
      {{"rounds", "N", command_line::wholeNumberInto(rounds, 1)},
       {"only", "LOADER",
        [&loader](const char *name) { return (loader = loaderNamed(name)) != nullptr; }}},
      "[SIZE COUNT]");
  const std::vector<std::string> operands = commandLine.parse(argc, argv, 0, 2);
  const bool only = loader != nullptr;
  if (operands.size() != (only ? 2u : 0u)) commandLine.refuse();
  // Checked before the files are written: a refusal exits at once, which would leave them.
  long size = 0, count = 0;
  if (only) {
    size = commandLine.wholeNumberIn(operands[0]);
    count = commandLine.wholeNumberIn(operands[1]);
    if (std::find(std::begin(kSizes), std::end(kSizes), size) == std::end(kSizes))
      commandLine.refuse();
  }

  // The test files in a private folder, removed when the run ends.
  const e2e::TempFolder files{"bench_bmp"};
  for (int size : kSizes)
    if (!writeTestBmp(fileFor(files.path(), size), size, size)) {
      std::fprintf(stderr, "cannot write %s\n", fileFor(files.path(), size).c_str());
      return 1;
    }

  // loadBmp prints two header lines per file; they go nowhere during the measurement.
  std::fflush(stdout);
  const int realStdout = dup(STDOUT_FILENO);
  if (!std::freopen("/dev/null", "w", stdout)) return 1;
  bool agree = true;
  Rounds micros;
  if (only) {
    const std::string path = fileFor(files.path(), static_cast<int>(size));
    for (long i = count; i > 0; --i) loader->load(path);
  } else {
    for (int size : kSizes) agree = loadersAgree(fileFor(files.path(), size)) && agree;
    micros = timeRounds(files.path(), rounds);
  }
  std::fflush(stdout);
  dup2(realStdout, STDOUT_FILENO);
  close(realStdout);

  if (only) return 0;
  if (!agree) std::printf("WARNING: loadBmp and stb_image gave different pixels\n");
  printTable(micros);
  return agree ? 0 : 1;
}
