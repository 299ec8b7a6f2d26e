// The real viewer ended by a signal once its window is up, with its standard output in a pipe
// or in a file: what the reader printed about both image files is there, byte for byte, though
// the viewer never reached the standard exit that would have flushed the stream.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <optional>
#include <string>
#include <vector>

#include "bmp_model.h"
#include "bmp_writer.h"
#include "e2e.h"
#include "viewer_launch.h"
#include "viewer_session.h"

namespace {

struct Ending {
  const char *name;
  int signal;
  bool toFile;  // standard output into a file, else into the test's pipe
};

void PrintTo(const Ending &ending, std::ostream *out) { *out << ending.name; }

const Ending kEndings[] = {
    {"TermIntoPipe", SIGTERM, false},
    {"TermIntoFile", SIGTERM, true},
    {"HangUpIntoFile", SIGHUP, true},
};

class KilledViewer : public ::testing::TestWithParam<Ending> {
protected:
  void SetUp() override { e2e::copyDefaultTextures(dir); }

  const e2e::TempFolder dir{"viewer-reliability"};
};

TEST_P(KilledViewer, LeavesBothFilesHeaderLines) {
  if (e2e::underWine()) GTEST_SKIP() << "a signal to Wine's process does not end the viewer as one";
  const Ending &ending = GetParam();
  const std::string printed = dir.file("stdout.txt");
  const std::string tested = e2e::testedViewer(VIEWER_PATH);
  std::vector<std::string> command = e2e::viewerCommand(tested);
  // The shell's $0 is the file, "$@" the viewer's command.
  if (ending.toFile) {
    command.insert(command.begin(), {"/bin/sh", "-c", "exec \"$@\" >\"$0\"", printed});
  }
  const std::string expected = bmp::printedFor(bmp::readFile(dir.file("zorv.bmp"))) +
                               bmp::printedFor(bmp::readFile(dir.file("mandril.bmp")));
  ASSERT_NE(expected, "");

  e2e::Process process(command, dir.path());
  ASSERT_TRUE(e2e::waitForViewer(e2e::viewerTitle(tested)))
      << "no window with its panel; output so far: " << process.output();
  ASSERT_EQ(kill(process.pid(), ending.signal), 0);
  const std::optional<int> status = process.waitExit();
  ASSERT_TRUE(status) << "the viewer did not end on the signal";
  ASSERT_TRUE(WIFSIGNALED(*status)) << "wait status " << *status;
  EXPECT_EQ(WTERMSIG(*status), ending.signal);

  std::string output = process.output();
  if (ending.toFile) {
    const std::optional<bmp::Bytes> inFile = bmp::readFile(printed);
    ASSERT_TRUE(inFile) << "no file of standard output";
    output.assign(inFile->begin(), inFile->end());
  }
  EXPECT_EQ(output, expected);
}

INSTANTIATE_TEST_SUITE_P(Endings, KilledViewer, ::testing::ValuesIn(kEndings),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
