// The support library against a real shell, a real X server and a tiny GLUT program.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "e2e.h"

namespace {

// Captures the text by value, so the predicate doesn't depend on the temporary string it was made
// from.
auto equals(const std::string &expected) {
  return [expected](const std::string &line) { return line == expected; };
}

TEST(Process, ReadsLinesAndTheExitStatus) {
  e2e::Process p({"/bin/sh", "-c", "echo one; printf 'two\\nthree'; exit 3"});
  std::optional<int> status = p.waitExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 3);
  // lines() holds only what a newline has ended, while output() has the unfinished tail too.
  EXPECT_EQ(p.lines(), (std::vector<std::string>{"one", "two"}));  // "three" is incomplete
  EXPECT_EQ(p.output(), "one\ntwo\nthree");
}

TEST(Process, WaitsForALineThatComesLaterAndKills) {
  // The exec puts the long sleep in the shell's own process, so the kill reaches it directly and
  // leaves no child behind.
  e2e::Process p({"sh", "-c", "echo early; sleep 0.3; echo late; exec sleep 100"});
  EXPECT_EQ(p.waitForLine(equals("late")), "late");
  EXPECT_FALSE(p.waitForLine(equals("early"), e2e::Millis(50), 1));  // skipped by fromLine
  EXPECT_TRUE(p.running());
  EXPECT_FALSE(p.waitExit(e2e::Millis(50)));
  p.kill();
  EXPECT_FALSE(p.running());
}

TEST(Process, StopsWaitingForALineWhenTheOutputEnds) {
  e2e::Process p({"/bin/sh", "-c", "echo a"});
  const auto start = e2e::Clock::now();
  EXPECT_FALSE(p.waitForLine(equals("b")));
  // Finishing in under half the bound shows that the end of the output stopped the wait, not the
  // time limit.
  EXPECT_LT(e2e::Clock::now() - start, e2e::kWaitBound / 2);
}

TEST(Process, PassesEnvironmentAndWorkingDirectory) {
  // The value contains a space to show that it arrives whole.
  e2e::Process p({"/bin/sh", "-c", "echo \"$E2E_VALUE\"; pwd"}, "/tmp", {"E2E_VALUE=x y"});
  ASSERT_TRUE(p.waitExit());
  EXPECT_EQ(p.lines(), (std::vector<std::string>{"x y", "/tmp"}));
}

TEST(Process, ReportsAProgramThatCannotStart) {
  e2e::Process p({"/nonexistent/program"});
  std::optional<int> status = p.waitExit();
  ASSERT_TRUE(status);
  // A failed start shows up as an exit status, 127, the one shells give for a command not found.
  EXPECT_EQ(WEXITSTATUS(*status), 127);
}

// The probe: a 200 × 150 red window at (20, 30) with a green 50 × 40 subwindow at (10, 10).
class ProbeWindow : public ::testing::Test {
protected:
  // The window is looked up only after the probe says it is shown. A fatal failure here keeps the
  // test body from running.
  void SetUp() override {
    ASSERT_TRUE(probe.waitForLine(equals("shown")));
    std::optional<e2e::WindowId> found = e2e::findWindow("e2e probe");
    ASSERT_TRUE(found);
    window = *found;
    where = e2e::rootGeometry(window);
  }
  // GoogleTest builds a new fixture for each test, so each has a probe and output lines of its
  // own.
  e2e::Process probe{e2e::programCommand(PROBE_WINDOW)};
  e2e::WindowId window = 0;
  e2e::Rect where;
};

TEST_F(ProbeWindow, HasItsGeometryNameAndSubwindow) {
  EXPECT_EQ(where.x, 20);
  EXPECT_EQ(where.y, 30);
  EXPECT_EQ(where.width, 200);
  EXPECT_EQ(where.height, 150);
  EXPECT_EQ(e2e::windowName(window), "e2e probe");
  std::vector<e2e::WindowId> children = e2e::childWindows(window);
  ASSERT_EQ(children.size(), 1u);
  e2e::Rect sub = e2e::rootGeometry(children[0]);
  // Positions are the root window's: 20 + 10 across and 30 + 10 down.
  EXPECT_EQ(sub.x, 30);
  EXPECT_EQ(sub.y, 40);
  EXPECT_EQ(sub.width, 50);
  EXPECT_EQ(sub.height, 40);
  EXPECT_FALSE(e2e::findWindow("no such window", e2e::Millis(100)));
}

TEST_F(ProbeWindow, GrabShowsTheWindowWithItsSubwindow) {
  e2e::Image shot;
  // The subwindow draws on its own first expose; wait until both have.
  ASSERT_TRUE(e2e::waitUntil([&] {
    // (30, 30) lies inside the subwindow and (100, 100) outside it, so the wait ends once both
    // colours are there.
    shot = e2e::grab(window);
    return shot.width == 200 && shot.height == 150 && shot.at(30, 30).g == 255 &&
           shot.at(100, 100).r == 255;
  }));
  EXPECT_EQ(shot.at(100, 100).g, 0);
  EXPECT_EQ(shot.at(100, 100).b, 0);
  EXPECT_EQ(shot.at(30, 30).r, 0);
  EXPECT_EQ(shot.at(5, 5).r, 255);  // left of and above the subwindow

  // The process id keeps runs at the same time from writing to one file.
  const std::string png = ::testing::TempDir() + "e2e_probe_" + std::to_string(getpid()) + ".png";
  ASSERT_TRUE(pictures::writePng(shot, png));
  EXPECT_EQ(access(png.c_str(), R_OK), 0);
  unlink(png.c_str());
}

TEST_F(ProbeWindow, DragHoldsTheModifierFromPressToRelease) {
  for (const std::string modifier : {"", "shift", "ctrl"}) {
    SCOPED_TRACE("modifier '" + modifier + "'");
    // Counted before the drag, so that lines from an earlier round can't satisfy this round's
    // waits.
    const size_t from = probe.lines().size();
    e2e::drag(where.x + 100, where.y + 100, where.x + 150, where.y + 120, 5, modifier);
    const std::string shown = modifier.empty() ? "none" : modifier;
    EXPECT_TRUE(probe.waitForLine(equals("down 0 100 100 " + shown), e2e::kWaitBound, from));
    // Five steps cover 50 across and 20 down, so the first one lands 10 and 4 from the press.
    EXPECT_TRUE(probe.waitForLine(equals("motion 110 104"), e2e::kWaitBound, from));
    EXPECT_TRUE(probe.waitForLine(equals("up 0 150 120 " + shown), e2e::kWaitBound, from));
  }
  const size_t from = probe.lines().size();
  e2e::drag(where.x + 100, where.y + 100, where.x + 120, where.y + 100,
            2);  // no modifier left held
  EXPECT_TRUE(probe.waitForLine(equals("up 0 120 100 none"), e2e::kWaitBound, from));
}

TEST_F(ProbeWindow, KeyReachesTheWindowUnderThePointer) {
  // The pointer goes to a root position, while the probe prints the key's place within its window.
  e2e::keyAt(where.x + 120, where.y + 90, "a");
  EXPECT_TRUE(probe.waitForLine(equals("key a 120 90")));
}

TEST_F(ProbeWindow, ResizeWaitsForTheNewSize) {
  ASSERT_TRUE(e2e::resize(window, 300, 220));
  // Read at once, without a wait, because resize returns only when the size has changed; the
  // probe's own reshape line may come later and is waited for.
  EXPECT_EQ(e2e::rootGeometry(window).width, 300);
  EXPECT_TRUE(probe.waitForLine(equals("reshape 300 220")));
}

}  // namespace
