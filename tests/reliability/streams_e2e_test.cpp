// The real viewer started with standard streams a person may hand it: one or all of 0, 1 and 2
// closed (`viewer >&-`), or its standard output into a pipe that closes early
// (`viewer | true`, `viewer | head -c 20`). In every case it must draw, turn the scene on a
// drag and end with status 0 on Escape; the bytes that reach an open pipe are the reader's.
//
// With 1 closed, the X connection once took descriptor 1 and the header lines went into the X
// protocol stream, and the viewer hung; a pipe that closed ended it by SIGPIPE.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bmp_model.h"
#include "bmp_writer.h"
#include "e2e.h"
#include "viewer_launch.h"
#include "viewer_session.h"

namespace {

struct Streams {
  const char *name;
  const char *shell;        // run with the viewer's command as "$@"
  std::vector<int> closed;  // descriptors the viewer starts without
  long printedBytes;        // what reaches the test's pipe: -1 all, else the first N
};

void PrintTo(const Streams &streams, std::ostream *out) { *out << streams.name; }

// bash for PIPESTATUS: the status of the viewer, not of the pipe's last command.
const Streams kStreams[] = {
    {"StdoutClosed", "exec \"$@\" >&-", {1}, 0},
    {"StdinClosed", "exec \"$@\" <&-", {0}, -1},
    {"StderrClosed", "exec \"$@\" 2>&-", {2}, -1},
    {"AllThreeClosed", "exec \"$@\" <&- >&- 2>&-", {0, 1, 2}, 0},
    {"PipeToTrue", "\"$@\" | true; exit \"${PIPESTATUS[0]}\"", {}, 0},
    {"PipeToHead", "\"$@\" | head -c 20; exit \"${PIPESTATUS[0]}\"", {}, 20},
};

class ViewerStreams : public ::testing::TestWithParam<Streams> {
protected:
  void SetUp() override { e2e::copyDefaultTextures(dir); }

  const e2e::TempFolder dir{"viewer-reliability"};
};

TEST_P(ViewerStreams, DrawsTurnsOnADragAndEndsOnEscape) {
  const Streams &streams = GetParam();
  if (e2e::underWine() && streams.closed.size() > 1)
    GTEST_SKIP() << "Wine itself, before viewer.exe runs, fails with 0 and 1 both closed: its "
                    "own descriptors take them (\"Protocol error: partial recvmsg for fd\")";
  std::vector<std::string> command = {"/bin/bash", "-c", streams.shell, "bash"};
  const std::string tested = e2e::testedViewer(VIEWER_PATH);
  for (const std::string &part : e2e::viewerCommand(tested)) command.push_back(part);
  const std::string printed =
      e2e::asPrinted(bmp::printedFor(bmp::readFile(dir.file("zorv.bmp"))) +
                     bmp::printedFor(bmp::readFile(dir.file("mandril.bmp"))));
  ASSERT_GT(printed.size(), 20u);

  e2e::Process process(command, dir.path());
  const std::optional<e2e::ViewerWindows> viewer = e2e::waitForViewer(e2e::viewerTitle(tested));
  ASSERT_TRUE(viewer) << "no window with its panel; output so far: " << process.output();

  // Each closed descriptor is open again, onto the null device (exec leaves the viewer the
  // shell's process; under Wine the viewer is Wine's).
  if (!e2e::underWine())
    for (const int descriptor : streams.closed) {
      const std::string link =
          "/proc/" + std::to_string(process.pid()) + "/fd/" + std::to_string(descriptor);
      std::error_code error;
      EXPECT_EQ(std::filesystem::read_symlink(link, error).string(), "/dev/null")
          << "descriptor " << descriptor;
    }

  EXPECT_TRUE(e2e::startSpin(*viewer)) << "the scene does not keep changing";
  ASSERT_TRUE(process.running());

  const std::optional<int> status = e2e::endWithEscape(*viewer, process);
  ASSERT_TRUE(status) << "Escape did not end the viewer";
  ASSERT_TRUE(WIFEXITED(*status)) << "wait status " << *status;
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  const std::string expected =
      streams.printedBytes < 0 ? printed : printed.substr(0, size_t(streams.printedBytes));
  EXPECT_EQ(process.output(), expected);
}

INSTANTIATE_TEST_SUITE_P(Streams, ViewerStreams, ::testing::ValuesIn(kStreams),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
