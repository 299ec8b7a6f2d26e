// The real viewer under a private X server: its window and panel, the first frame, the ball,
// the Zoom control, resizing and the ways it ends, worked through real input events and
// checked on real screenshots. Expected positions come from the frame's own matrices
// (scene_projection.h), never from earlier screenshots.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bmp_writer.h"
#include "e2e.h"
#include "picture_comparison.h"
#include "scene_projection.h"
#include "temp_folder.h"
#include "test_output_folder.h"
#include "viewer_launch.h"
#include "viewer_windows.h"

namespace {

namespace fs = std::filesystem;
using e2e::ViewerWindows;
using pictures::sameRows;
using viewer_test::project;
using viewer_test::ScreenPoint;
using viewer_test::View;

enum class Hue { Red, Green, Blue, Yellow, Black };

const char *nameOf(Hue hue) {
  switch (hue) {
    case Hue::Red:
      return "red";
    case Hue::Green:
      return "green";
    case Hue::Blue:
      return "blue";
    case Hue::Yellow:
      return "yellow";
    case Hue::Black:
      return "black";
  }
  return "?";
}

// Lit colours vary in brightness; what tells the shapes apart is which channels dominate.
bool hasHue(e2e::Image::Pixel p, Hue hue) {
  const int r = p.r, g = p.g, b = p.b;
  switch (hue) {
    case Hue::Red:
      return r >= 100 && 2 * g < r && 2 * b < r;
    case Hue::Green:
      return g >= 100 && 2 * r < g && 2 * b < g;
    case Hue::Blue:
      return b >= 100 && 2 * r < b && 2 * g < b;
    case Hue::Yellow:
      return r >= 100 && g >= 100 && 2 * b < std::min(r, g);
    case Hue::Black:
      return r <= 8 && g <= 8 && b <= 8;
  }
  return false;
}

// A scene point with the hue the frame must give it.
struct Landmark {
  const char *what;
  double x, y, z;
  Hue hue;
};

// Points on the shapes that no other shape hides from the eye, unturned or zoomed: the
// marker's centre, the X and Y axes 5 units out, the Z axis just past the cones' open end.
const std::vector<Landmark> landmarks = {
    {"marker", 5.0, 4.0, 5.0, Hue::Yellow},
    {"x axis", 5.0, 0.0, 0.0, Hue::Red},
    {"y axis", 0.0, 5.0, 0.0, Hue::Green},
    {"z axis", 0.0, 0.0, 10.5, Hue::Blue},
};

bool hueNear(const e2e::Image &image, ScreenPoint at, Hue hue) {
  const int cx = static_cast<int>(std::floor(at.x)), cy = static_cast<int>(std::floor(at.y));
  for (int y = cy - 1; y <= cy + 1; ++y)
    for (int x = cx - 1; x <= cx + 1; ++x)
      if (x >= 0 && y >= 0 && x < image.width && y < image.height && hasHue(image.at(x, y), hue))
        return true;
  return false;
}

bool allBlack(const e2e::Image &image) {
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (!hasHue(image.at(x, y), Hue::Black)) return false;
  return true;
}

class Viewer : public ::testing::Test {
protected:
  void TearDown() override {
    if (HasFailure() && viewer.main != 0) {
      const std::string name = std::string("viewer-e2e-") +
                               testing::UnitTest::GetInstance()->current_test_info()->name() +
                               ".png";
      if (const auto png =
              pictures::keep(e2e::grab(viewer.main), pictures::testOutputFolder(), name))
        std::fprintf(stderr, "screenshot of the failure: %s\n", png->c_str());
    }
    process.reset();
  }

  // Starts the viewer in `workingDir`, by default the temporary folder (no image files unless
  // the test put some there), and waits for its window, its panel and a first drawn frame.
  void start(const std::string &argv0 = e2e::testedViewer(VIEWER_PATH)) {
    start(e2e::viewerCommand(argv0), e2e::viewerTitle(argv0));
  }
  void start(const std::vector<std::string> &command, const std::string &title) {
    process = std::make_unique<e2e::Process>(command, workingDir.empty() ? dir.path() : workingDir);
    const std::optional<ViewerWindows> found = e2e::waitForViewer(title);
    ASSERT_TRUE(found) << "no window titled " << title
                       << " with a panel that shows the ball and Zoom";
    viewer = *found;
    view.panelHeight = viewer.panelRect.height;
    ASSERT_TRUE(e2e::waitUntil([&] { return missingLandmarks(grabScene(), view).empty(); }))
        << "the first frame never showed " << missingLandmarks(grabScene(), view);
  }

  // The landmarks that the image does not show where `v` puts them, with what is there
  // instead; landmarks outside the viewport or under the panel are not looked at.
  std::string missingLandmarks(const e2e::Image &image, const View &v) const {
    std::string missing;
    for (const Landmark &mark : landmarks) {
      const ScreenPoint at = project(v, mark.x, mark.y, mark.z);
      const bool inViewport =
          at.x >= 1 && at.y >= 1 && at.x < v.width - 1 && at.y < v.height - v.panelHeight - 1;
      const e2e::Rect &panel = viewer.panelRect, &main = viewer.mainRect;
      const bool underPanel = at.x < panel.x - main.x + panel.width + 1 &&
                              at.y >= panel.y - main.y - 1 &&
                              at.y < panel.y - main.y + panel.height + 1;
      if (inViewport && !underPanel && !hueNear(image, at, mark.hue)) {
        const e2e::Image::Pixel p = image.at(static_cast<int>(at.x), static_cast<int>(at.y));
        missing += std::string(" ") + mark.what + " (" + nameOf(mark.hue) + " at " +
                   std::to_string(at.x) + "," + std::to_string(at.y) + ": " + std::to_string(p.r) +
                   "/" + std::to_string(p.g) + "/" + std::to_string(p.b) + ")";
      }
    }
    return missing;
  }

  int sceneRows() const { return view.height - view.panelHeight; }
  e2e::Image grabScene() const { return e2e::grab(viewer.main); }

  // The scene at rest.
  e2e::Image settledScene() const {
    const std::optional<e2e::Image> settled = e2e::settledPicture(viewer.main, sceneRows());
    EXPECT_TRUE(settled) << "the scene never came to rest";
    return settled ? *settled : grabScene();
  }

  // Root coordinates of a point given in the main window's coordinates.
  int rootX(int x) const { return viewer.mainRect.x + x; }
  int rootY(int y) const { return viewer.mainRect.y + y; }

  void click(int x, int y, int button = 1) {
    e2e::moveTo(x, y);
    e2e::press(button);
    e2e::release(button);
  }

  // Moves the pointer in a few steps, as a hand would, so the panel sees intermediate moves.
  void glide(int x0, int y0, int x1, int y1, int steps = 8) {
    for (int i = 1; i <= steps; ++i)
      e2e::moveTo(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
  }

  e2e::TempFolder dir{"viewer-e2e"};
  std::string workingDir;
  std::unique_ptr<e2e::Process> process;
  ViewerWindows viewer;
  View view;
};

TEST_F(Viewer, OpensItsWindowAtX200Y200WithThePanelAlongTheBottom) {
  ASSERT_NO_FATAL_FAILURE(start());
  const e2e::FrameOffset frame = e2e::frameOffset();
  EXPECT_EQ(viewer.mainRect.x, 200 + frame.left);
  EXPECT_EQ(viewer.mainRect.y, 200 + frame.top);
  EXPECT_EQ(viewer.mainRect.width, 500);
  EXPECT_EQ(viewer.mainRect.height, 500);
  EXPECT_EQ(e2e::windowName(viewer.main), e2e::viewerTitle(e2e::testedViewer(VIEWER_PATH)));
  EXPECT_EQ(e2e::childWindows(viewer.main).size(), 1u);
  EXPECT_EQ(viewer.panelRect.x, viewer.mainRect.x);
  EXPECT_EQ(viewer.panelRect.y + viewer.panelRect.height,
            viewer.mainRect.y + viewer.mainRect.height);
  EXPECT_GE(viewer.panelRect.width, viewer.mainRect.width);
  EXPECT_GT(viewer.panelRect.height, 0);
  EXPECT_LT(viewer.panelRect.height, viewer.mainRect.height / 2);
  const e2e::PanelControls &controls = viewer.controls;
  EXPECT_LT(controls.ball.x + controls.ball.width, controls.zoom.x)
      << "ball first, Zoom to its right";
}

// The title is argument 0 as the runtime passes it: not resolved, not shortened.
TEST_F(Viewer, IsTitledWithArgumentZeroExactlyAsPassed) {
  if (e2e::underWine())
    GTEST_SKIP()
        << "under Wine a program's argument 0 is the Windows path Wine makes of the program's "
           "Unix path, however it was passed";
  fs::create_symlink(e2e::testedViewer(VIEWER_PATH), dir.file("my viewer"));
  ASSERT_NO_FATAL_FAILURE(start("./my viewer"));
  EXPECT_EQ(e2e::windowName(viewer.main), "./my viewer");
}

// Unturned, the scene's origin is in the middle of the part above the panel, the green axis
// points up, the red one to the lower right and the blue one to the lower left, and the
// marker stands where (5, 4, 5) projects.
TEST_F(Viewer, FirstFrameShowsTheSceneFromAboveCentredOverThePanel) {
  ASSERT_NO_FATAL_FAILURE(start());
  const ScreenPoint origin = project(view, 0, 0, 0);
  EXPECT_NEAR(origin.x, 250.0, 1e-3);
  EXPECT_NEAR(origin.y, (500.0 - view.panelHeight) / 2, 1e-3);
  const ScreenPoint x = project(view, 5, 0, 0), y = project(view, 0, 5, 0),
                    z = project(view, 0, 0, 10.5);
  EXPECT_NEAR(y.x, origin.x, 1e-3);
  EXPECT_LT(y.y, origin.y - 50);
  EXPECT_GT(x.x, origin.x + 50);
  EXPECT_GT(x.y, origin.y);
  EXPECT_LT(z.x, origin.x - 50);
  EXPECT_GT(z.y, origin.y);

  const e2e::Image frame = settledScene();
  EXPECT_EQ(missingLandmarks(frame, view), "");
  for (const ScreenPoint corner :
       {ScreenPoint{3, 3}, ScreenPoint{496, 3}, ScreenPoint{3, sceneRows() - 4.0}})
    EXPECT_TRUE(hueNear(frame, corner, Hue::Black)) << corner.x << "," << corner.y;
}

// A drag turns the scene while the button is held; released in motion the ball keeps it
// turning; a click in the main window leaves it turning, a left press on the panel stops it.
TEST_F(Viewer, BallTurnsTheSceneAndAFlickKeepsItTurningUntilAPanelPress) {
  ASSERT_NO_FATAL_FAILURE(start());
  const e2e::Image unturned = settledScene();

  e2e::moveTo(viewer.ballX() - 12, viewer.ballY());
  e2e::press();
  glide(viewer.ballX() - 12, viewer.ballY(), viewer.ballX() + 4, viewer.ballY() + 6);
  EXPECT_TRUE(e2e::waitUntil([&] { return !sameRows(grabScene(), unturned, sceneRows()); }))
      << "dragging the ball did not turn the scene";
  glide(viewer.ballX() + 4, viewer.ballY() + 6, viewer.ballX() + 14, viewer.ballY() + 10, 4);
  e2e::release();
  EXPECT_TRUE(e2e::sceneKeepsChanging(viewer, 3)) << "the flick did not keep the scene turning";

  click(rootX(20), rootY(20));
  click(rootX(480), rootY(30), 3);
  EXPECT_TRUE(e2e::sceneKeepsChanging(viewer, 3)) << "a press in the main window stopped the spin";
  EXPECT_TRUE(process->running());

  click(viewer.panelBackgroundX(), viewer.panelBackgroundY());
  const e2e::Image still = settledScene();
  for (int i = 0; i < 5; ++i)
    EXPECT_TRUE(sameRows(grabScene(), still, sceneRows())) << "still turning after a panel press";
  EXPECT_FALSE(sameRows(still, unturned, sceneRows()));
}

// The Zoom value follows the pointer's height above the press point, 0.02 per pixel: up
// moves the scene away (it shrinks about its centre), down brings it nearer, and back at
// the press height the frame is the unzoomed one again.
TEST_F(Viewer, ZoomDragMovesTheSceneAwayAndBackAlongTheViewAxis) {
  ASSERT_NO_FATAL_FAILURE(start());
  const e2e::Image unzoomed = settledScene();
  const View base = view;
  const ScreenPoint centre = project(base, 0, 0, 0);
  auto distanceFromCentre = [&](const View &v) {
    const ScreenPoint onXAxis = project(v, 5, 0, 0);
    return std::hypot(onXAxis.x - centre.x, onXAxis.y - centre.y);
  };

  const int x = viewer.zoomX(), y = viewer.zoomY();
  e2e::moveTo(x, y);
  e2e::press();
  struct Step {
    const char *what;
    int pixelsUp;
  };
  for (const Step step : {Step{"up", 250}, Step{"down", -150}}) {
    SCOPED_TRACE(step.what);
    glide(x, y, x, y - step.pixelsUp);
    View zoomed = base;
    zoomed.zoom = 0.02f * static_cast<float>(step.pixelsUp);
    EXPECT_NEAR(project(zoomed, 0, 0, 0).x, centre.x, 1e-3);
    EXPECT_NEAR(project(zoomed, 0, 0, 0).y, centre.y, 1e-3);
    if (step.pixelsUp > 0)
      EXPECT_LT(distanceFromCentre(zoomed), distanceFromCentre(base) - 10);
    else
      EXPECT_GT(distanceFromCentre(zoomed), distanceFromCentre(base) + 10);
    std::string missing;
    EXPECT_TRUE(e2e::waitUntil([&] {
      return (missing = missingLandmarks(grabScene(), zoomed)).empty();
    })) << missing;
    glide(x, y - step.pixelsUp, x, y);
  }
  EXPECT_TRUE(e2e::waitUntil([&] { return sameRows(grabScene(), unzoomed, sceneRows()); }))
      << "back at the press height the frame differs from the unzoomed one";
  e2e::release();
}

// The viewport stays above a strip as high as the panel and the scene keeps its proportions
// (positions computed for the new width / free height); the panel keeps its place and size.
TEST_F(Viewer, ResizingKeepsTheViewportAboveThePanelStripUndistorted) {
  if (e2e::underWine())
    GTEST_SKIP() << "Wine does not show the panel in the main window, so where a resize leaves it "
                    "cannot be seen through X";
  ASSERT_NO_FATAL_FAILURE(start());
  const e2e::Rect panelAtStart = viewer.panelRect;
  struct Size {
    int width, height;
  };
  for (const Size size : {Size{800, 500}, Size{500, 800}, Size{360, 300}, Size{500, 500}}) {
    SCOPED_TRACE(::testing::Message() << size.width << " x " << size.height);
    ASSERT_TRUE(e2e::resize(viewer.main, size.width, size.height));
    view.width = size.width;
    view.height = size.height;
    viewer.mainRect = e2e::rootGeometry(viewer.main);
    std::string missing;
    EXPECT_TRUE(e2e::waitUntil([&] {
      return (missing = missingLandmarks(grabScene(), view)).empty();
    })) << missing;
    const e2e::Rect panelNow = e2e::rootGeometry(viewer.panel);
    EXPECT_EQ(panelNow.y - viewer.mainRect.y, panelAtStart.y - 200);
    EXPECT_EQ(panelNow.width, panelAtStart.width);
    EXPECT_EQ(panelNow.height, panelAtStart.height);
  }
}

// A window lower than the panel has no room for the scene: nothing is drawn, and the
// viewer draws again once the window is tall enough.
TEST_F(Viewer, AWindowLowerThanThePanelSurvivesWithNothingDrawn) {
  if (e2e::underWine())
    GTEST_SKIP() << "Wine does not show the panel in the main window, so where a resize leaves it "
                    "cannot be seen through X";
  ASSERT_NO_FATAL_FAILURE(start());
  for (int height : {view.panelHeight / 2, view.panelHeight}) {
    SCOPED_TRACE(height);
    ASSERT_TRUE(e2e::resize(viewer.main, 500, height));
    EXPECT_TRUE(e2e::waitUntil([&] { return allBlack(e2e::grab(viewer.main)); }));
    EXPECT_TRUE(process->running());
  }
  ASSERT_TRUE(e2e::resize(viewer.main, 500, 500));
  std::string missing;
  EXPECT_TRUE(e2e::waitUntil([&] {
    return (missing = missingLandmarks(grabScene(), view)).empty();
  })) << missing;
}

// With two image files present the reader's header lines are on stdout, buffered in the
// pipe until the process ends: Escape must end it through the normal exit.
TEST_F(Viewer, EscapeInTheMainWindowEndsWithStatusZeroAndFlushedOutput) {
  bmp::writeFile(dir.file("zorv.bmp"), bmp::encode(bmp::standardFile(4, 2)));
  bmp::writeFile(dir.file("mandril.bmp"), bmp::encode(bmp::standardFile(2, 1)));
  ASSERT_NO_FATAL_FAILURE(start());
  e2e::keyAt(rootX(250), rootY(100), "Escape");
  const std::optional<int> status = process->waitExit();
  ASSERT_TRUE(status) << "Escape did not end the viewer";
  EXPECT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_EQ(process->output(), e2e::asPrinted("Cabecalho:BM\nheadersize:40  rows=2  cols=4\n"
                                              "Cabecalho:BM\nheadersize:40  rows=1  cols=2\n"));
}

// Escape in the panel, other keys and clicks in the main window end nothing. A Zoom drag
// afterwards shows that the viewer has handled all of them and still runs.
TEST_F(Viewer, OnlyEscapeInTheMainWindowEndsIt) {
  ASSERT_NO_FATAL_FAILURE(start());
  const e2e::Image before = settledScene();
  e2e::keyAt(viewer.panelBackgroundX(), viewer.panelBackgroundY(), "Escape");
  e2e::keyAt(viewer.ballX(), viewer.ballY(), "Escape");
  for (const char *key : {"a", "A", "1", "space", "Return", "Left", "F1", "q"})
    e2e::keyAt(rootX(250), rootY(100), key);
  for (int button : {1, 2, 3}) click(rootX(100), rootY(300), button);

  e2e::drag(viewer.zoomX(), viewer.zoomY(), viewer.zoomX(), viewer.zoomY() - 100, 6);
  EXPECT_TRUE(e2e::waitUntil([&] { return !sameRows(grabScene(), before, sceneRows()); }))
      << "the viewer stopped handling input";
  EXPECT_TRUE(process->running());

  e2e::keyAt(rootX(250), rootY(100), "Escape");
  const std::optional<int> status = process->waitExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

// The pictures that the pixel comparison takes of one viewer, and what it printed.
struct Pictures {
  e2e::Image rest, zoomed, panel;
  std::string printed;
};

class ViewerPixels : public Viewer {
protected:
  // The scene at rest, the panel, and the scene after a Zoom drag of 120 pixels up; then
  // Escape ends the viewer.
  void record(const std::vector<std::string> &command, const std::string &title,
              Pictures &pictures) {
    ASSERT_NO_FATAL_FAILURE(start(command, title));
    pictures.rest = settledScene();
    pictures.panel = e2e::panelPicture(viewer);
    e2e::drag(viewer.zoomX(), viewer.zoomY(), viewer.zoomX(), viewer.zoomY() - 120, 6);
    EXPECT_TRUE(e2e::waitUntil([&] { return !sameRows(grabScene(), pictures.rest, sceneRows()); }))
        << "the Zoom drag did not change the scene";
    pictures.zoomed = settledScene();
    const std::optional<int> status = e2e::endWithEscape(viewer, *process);
    ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    pictures.printed = process->output();
    process.reset();
  }

  // Records the Linux build's viewer started in `linuxFolder`, then the tested one started in
  // `testedFolder`, and holds the tested one's scene at rest and after a Zoom drag, all
  // 500 x 420 pixels above the panel, and its panel to the Linux viewer's.
  void expectTheLinuxViewersPixels(const std::string &linuxFolder,
                                   const std::vector<std::string> &command,
                                   const std::string &title, const std::string &testedFolder,
                                   Pictures &linuxViewer, Pictures &tested) {
    workingDir = linuxFolder;
    std::vector<std::string> linuxCommand = linuxRunner;
    for (const std::string &word : e2e::programCommand(VIEWER_PATH)) linuxCommand.push_back(word);
    ASSERT_NO_FATAL_FAILURE(record(linuxCommand, VIEWER_PATH, linuxViewer));
    const int rows = sceneRows();
    workingDir = testedFolder;
    ASSERT_NO_FATAL_FAILURE(record(command, title, tested));
    ASSERT_EQ(sceneRows(), rows) << "the panels differ in height";
    EXPECT_EQ(static_cast<long>(tested.rest.width) * rows, 210000);
    const struct {
      const char *what;
      const e2e::Image &linuxViewer, &tested;
      int rows, tolerance;
    } comparisons[] = {{"scene-at-rest", linuxViewer.rest, tested.rest, rows, sceneTolerance},
                       {"scene-zoomed", linuxViewer.zoomed, tested.zoomed, rows, sceneTolerance},
                       {"panel", linuxViewer.panel, tested.panel, linuxViewer.panel.height, 0}};
    for (const auto &c : comparisons) {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(c.tested.height, c.linuxViewer.height);
      ASSERT_GE(std::min(c.linuxViewer.height, c.tested.height), c.rows);
      const e2e::Image linuxPart = pictures::crop(c.linuxViewer, 0, 0, c.linuxViewer.width, c.rows),
                       testedPart = pictures::crop(c.tested, 0, 0, c.tested.width, c.rows);
      const pictures::Comparison same =
          pictures::compare(linuxPart, testedPart, pictures::Tolerance{c.tolerance},
                            {c.what, "linux", "tested"}, pictures::testOutputFolder());
      EXPECT_TRUE(same.matches) << same.report << (c.tolerance ? kToleranceReason : "");
      if (c.tolerance) sayHowFarApart(linuxPart, testedPart, c.what);
    }
  }

  // What the tested viewer's scene may differ by in a channel. Mesa's llvmpipe rounds some of
  // the lit and textured scene's channels differently on aarch64 than on x86-64; the panel's
  // flat colours come out the same.
  static int testedViewersSceneTolerance() {
    return e2e::aarch64Viewer() ? kAarch64SceneTolerance : 0;
  }
  int sceneTolerance = 0;  // set by the cases that start the tested viewer

  // The release folder named in VIEWER_RELEASE_DIR, or nullptr; the cases that need one skip.
  static const char *releaseFolder() {
    const char *release = std::getenv("VIEWER_RELEASE_DIR");
    return release && *release ? release : nullptr;
  }
  static constexpr char kNoReleaseFolder[] =
      "no release folder named in VIEWER_RELEASE_DIR (tools/make-release --check names one)";

  static constexpr int kAarch64SceneTolerance = 2;
  static constexpr const char *kToleranceReason =
      " (an aarch64 viewer against the x86-64 one: llvmpipe's rounding, 2/255 in a channel "
      "allowed)";

  // How many pixels of two pictures of one size differ at all, and by how much at most in a
  // channel.
  static void sayHowFarApart(const e2e::Image &linuxPart, const e2e::Image &testedPart,
                             const std::string &what) {
    if (linuxPart.width != testedPart.width || linuxPart.height != testedPart.height) return;
    const auto differing = [&](int distance) {
      return pictures::difference(linuxPart, testedPart, distance,
                                  pictures::Measure::largestChannel)
          .pixels;
    };
    int largest = 0;
    while (largest < 255 && differing(largest) != 0) ++largest;
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::printf("%s.%s, %s: aarch64 against x86-64: %ld of %ld pixels differ, by at most %d/255\n",
                test->test_suite_name(), test->name(), what.c_str(), differing(0),
                static_cast<long>(linuxPart.width) * linuxPart.height, largest);
  }

  // What starts the Linux build's viewer before its path: nothing, or another user.
  std::vector<std::string> linuxRunner;
};

// The viewer under test draws the pixels the Linux build's viewer draws: the scene at rest
// and after a Zoom drag, all 500 x 420 pixels above the panel, and the panel itself. Under
// Wine that holds the Windows build against the Linux one (the panel read from the window
// Wine parks it in), under qemu an aarch64 build against the x86-64 one, its scene within
// 2/255 in a channel; on Linux it holds two runs of one viewer to each other.
TEST_F(ViewerPixels, SceneAndPanelAreTheLinuxViewersPixelForPixel) {
  Pictures linuxViewer, tested;
  sceneTolerance = testedViewersSceneTolerance();
  const std::string viewer = e2e::testedViewer(VIEWER_PATH);
  expectTheLinuxViewersPixels(dir.path(), e2e::viewerCommand(viewer), e2e::viewerTitle(viewer),
                              dir.path(), linuxViewer, tested);
}

// A release's folder as a person unpacks it, named in VIEWER_RELEASE_DIR (tools/make-release
// --check unpacks each package and names it; for another build's package VIEWER_TESTED_VIEWER
// names its viewer).
// Started as a person starts it, ./viewer in that folder, or viewer.exe with that folder as
// its working directory as a double-click starts it, the viewer reads the two textures beside
// it, prints both headers and draws, textured, the pixels this build's viewer draws in its
// run/ folder.
TEST_F(ViewerPixels, AReleaseFolderDrawsTheBuildsTexturedSceneWithItsOwnTextures) {
  const char *release = releaseFolder();
  if (!release) GTEST_SKIP() << kNoReleaseFolder;
  Pictures linuxViewer, tested;
  sceneTolerance = testedViewersSceneTolerance();
  ASSERT_NO_FATAL_FAILURE(
      expectTheLinuxViewersPixels(VIEWER_RUN_DIR, e2e::viewerCommand("./viewer"),
                                  e2e::viewerTitle("./viewer"), release, linuxViewer, tested));
  // make_textures' two pictures: zorv.bmp 256 x 256, mandril.bmp 512 x 256.
  const std::string headers =
      "Cabecalho:BM\nheadersize:40  rows=256  cols=256\n"
      "Cabecalho:BM\nheadersize:40  rows=256  cols=512\n";
  EXPECT_EQ(linuxViewer.printed, headers);
  EXPECT_EQ(tested.printed, e2e::asPrinted(headers));
}

// The tutor with nothing changed, started where the viewer is, draws the Linux viewer's
// pixels: its scene at rest and after a Zoom drag, and its panel. Under Wine that holds the
// Windows build's tutor.exe to the Linux viewer.
TEST_F(ViewerPixels, TheTutorWithNothingChangedDrawsTheLinuxViewersPixels) {
  Pictures linuxViewer, tested;
  sceneTolerance = testedViewersSceneTolerance();
  const std::string tutor = e2e::testedTutor(TUTOR_PATH);
  expectTheLinuxViewersPixels(VIEWER_RUN_DIR, e2e::tutorCommand(tutor), e2e::tutorTitle(tutor),
                              VIEWER_RUN_DIR, linuxViewer, tested);
}

// A release folder's tutor, started there as its viewer is, reads the two textures beside it
// and draws what this build's viewer draws.
TEST_F(ViewerPixels, AReleaseFoldersTutorDrawsTheBuildsTexturedScene) {
  const char *release = releaseFolder();
  if (!release) GTEST_SKIP() << kNoReleaseFolder;
  Pictures linuxViewer, tested;
  sceneTolerance = testedViewersSceneTolerance();
  expectTheLinuxViewersPixels(VIEWER_RUN_DIR, e2e::tutorCommand("./tutor"),
                              e2e::tutorTitle("./tutor"), release, linuxViewer, tested);
}

// glviewer, the installed command, started as a person starts it: from this build installed
// into a prefix of the test's own, whose path holds a space; from the prefix named in
// VIEWER_INSTALLED_PREFIX (tools/make-release --check names its plain install); or through the
// command named in VIEWER_INSTALLED_COMMAND (tools/make-release --check names one that starts
// the Debian package's glviewer in a fresh Debian root). It runs as an ordinary user, since the
// installed pictures may be read but not written, and root may read any folder. Where
// VIEWER_PICTURES_DIR names a folder, each case leaves its scene there as a PNG to look at.
class InstalledCommand : public ViewerPixels {
protected:
  void SetUp() override {
    if (e2e::underWine()) GTEST_SKIP() << "the installed command is the Linux build's";
    if (e2e::programsHaveARunner())
      GTEST_SKIP() << "the installed glviewer starts the viewer itself, which only the build's "
                      "emulator can run where the kernel has no binfmt_misc to call it";
    if (const char *given = std::getenv("VIEWER_INSTALLED_COMMAND"); given && *given) {
      program = given;
      return;
    }
    if (geteuid() == 0) {
      const passwd *nobody = getpwnam("nobody");
      if (!nobody) GTEST_SKIP() << "no user nobody to start glviewer as";
      asUser = {"setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
                "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups", "--"};
    }
    // An ordinary user reaches the prefix and the folders of the test's own.
    for (const std::string &folder : {installed.path(), dir.path()})
      ASSERT_EQ(chmod(folder.c_str(), 0755), 0) << folder;
    if (const char *given = std::getenv("VIEWER_INSTALLED_PREFIX"); given && *given) {
      prefix = given;
    } else {
      prefix = installed.file("my prefix");
      e2e::Process install({CMAKE_PROGRAM, "--install", VIEWER_BUILD_DIR, "--prefix", prefix});
      const std::optional<int> status = install.waitExit(std::chrono::minutes(2));
      ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
          << "cmake --install failed:\n"
          << install.output();
    }
    program = prefix + "/bin/glviewer";
  }

  // `program` with `arguments`, after what `runner` puts before it, as the ordinary user.
  std::vector<std::string> command(const std::vector<std::string> &runner,
                                   const std::string &started,
                                   const std::vector<std::string> &arguments = {}) const {
    std::vector<std::string> line = asUser;
    line.insert(line.end(), runner.begin(), runner.end());
    line.push_back(started);
    line.insert(line.end(), arguments.begin(), arguments.end());
    return line;
  }

  void keepScene(const Pictures &taken, const std::string &name) const {
    const char *folder = std::getenv("VIEWER_PICTURES_DIR");
    if (folder && *folder) {
      const std::string path = std::string(folder) + "/" + name + ".png";
      EXPECT_TRUE(pictures::writePng(taken.rest, path)) << path;
    }
  }

  e2e::TempFolder installed{"installed-e2e"};
  std::string prefix;  // empty when the command was named
  std::string program;
  std::vector<std::string> asUser;
};

const std::string installedHeaders =
    "Cabecalho:BM\nheadersize:40  rows=256  cols=256\n"
    "Cabecalho:BM\nheadersize:40  rows=256  cols=512\n";

// From a folder without either picture, "/", it draws what the Linux viewer draws among the
// project's own pictures, from the installed ones, titled "glviewer".
TEST_F(InstalledCommand, FromAFolderWithoutPicturesDrawsTheInstalledOnes) {
  Pictures linuxViewer, tested;
  ASSERT_NO_FATAL_FAILURE(expectTheLinuxViewersPixels(VIEWER_RUN_DIR, command({}, program),
                                                      "glviewer", "/", linuxViewer, tested));
  EXPECT_EQ(tested.printed, installedHeaders);
  keepScene(tested, "installed");
}

// From a folder of the user's own that holds either picture it draws what the viewer draws
// started there: that picture on its cone, and nothing from the installed folder, so a
// picture missing there leaves its cone bare (with zorv.bmp alone, both cones wear it).
TEST_F(InstalledCommand, FromAFolderWithAPictureDrawsWhatTheViewerDrawsThere) {
  const struct {
    const char *name, *header;
  } cases[] = {{"mandril.bmp", "Cabecalho:BM\nheadersize:40  rows=32  cols=64\n"},
               {"zorv.bmp", "Cabecalho:BM\nheadersize:40  rows=32  cols=64\n"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    e2e::TempFolder own{"own-pictures"};
    ASSERT_EQ(chmod(own.path().c_str(), 0755), 0);
    bmp::writeFile(own.file(c.name), bmp::encode(bmp::standardFile(64, 32)));
    Pictures linuxViewer, tested;
    ASSERT_NO_FATAL_FAILURE(expectTheLinuxViewersPixels(
        own.path(), command({}, program), "glviewer", own.path(), linuxViewer, tested));
    EXPECT_EQ(linuxViewer.printed, c.header);
    EXPECT_EQ(tested.printed, c.header);
    keepScene(tested, std::string("own-") + c.name);
  }
}

// A folder the user may not search hides its pictures from the viewer, which draws both cones
// bare there; glviewer started there does the same, and takes no pictures from elsewhere.
TEST_F(InstalledCommand, FromAFolderTheUserCannotSearchDrawsWhatTheViewerDrawsThere) {
  if (prefix.empty()) GTEST_SKIP() << "the named command starts glviewer in folders it can reach";
  if (asUser.empty())
    GTEST_SKIP() << "needs root, to start glviewer as another user in a folder it cannot search";
  e2e::TempFolder closed{"closed-folder"};
  bmp::writeFile(closed.file("zorv.bmp"), bmp::encode(bmp::standardFile(64, 32)));
  bmp::writeFile(closed.file("mandril.bmp"), bmp::encode(bmp::standardFile(64, 32)));
  ASSERT_EQ(chmod(closed.path().c_str(), 0), 0);
  linuxRunner = asUser;
  Pictures linuxViewer, tested;
  ASSERT_NO_FATAL_FAILURE(expectTheLinuxViewersPixels(
      closed.path(), command({}, program), "glviewer", closed.path(), linuxViewer, tested));
  EXPECT_EQ(linuxViewer.printed, "");
  EXPECT_EQ(tested.printed, "");
}

// A copy of the prefix, moved whole, with its pictures taken away: glviewer started through a
// link to it from elsewhere still finds the program, and draws bare cones, as the viewer does
// without the pictures.
TEST_F(InstalledCommand, MovedWithoutItsPicturesDrawsBareConesAsTheViewerDoes) {
  if (prefix.empty()) GTEST_SKIP() << "needs a prefix of the test's own, to move and take from";
  const std::string moved = installed.file("moved prefix"), links = installed.file("links");
  fs::copy(prefix, moved, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  for (const char *name : {"zorv.bmp", "mandril.bmp"})
    ASSERT_TRUE(fs::remove(moved + "/share/glviewer/" + name)) << name;
  fs::create_directory(links);
  fs::create_symlink(moved + "/bin/glviewer", links + "/glviewer");
  Pictures linuxViewer, tested;
  ASSERT_NO_FATAL_FAILURE(expectTheLinuxViewersPixels(dir.path(), command({}, links + "/glviewer"),
                                                      "glviewer", "/", linuxViewer, tested));
  EXPECT_EQ(tested.printed, "");
}

// glviewer-tutor, the installed tutor's command, chooses the folder as glviewer does: from a
// folder without either picture it draws, with nothing changed, the viewer's scene among the
// installed pictures, titled "glviewer-tutor".
TEST_F(InstalledCommand, TheTutorsCommandDrawsTheInstalledPicturesAsTheViewerDoes) {
  if (prefix.empty()) GTEST_SKIP() << "the named command starts glviewer alone";
  Pictures linuxViewer, tested;
  ASSERT_NO_FATAL_FAILURE(expectTheLinuxViewersPixels(VIEWER_RUN_DIR,
                                                      command({}, prefix + "/bin/glviewer-tutor"),
                                                      "glviewer-tutor", "/", linuxViewer, tested));
  EXPECT_EQ(tested.printed, installedHeaders);
}

// Without a display, glviewer passes its arguments to the viewer, and so to GLUT, unchanged:
// GLUT's message names "glviewer" and the display asked for, and the status is the viewer's.
TEST_F(InstalledCommand, WithoutADisplayEndsAsTheViewerDoesWithGlutsMessage) {
  const struct {
    const char *what;
    std::vector<std::string> arguments;
    std::string display;
  } starts[] = {{"DISPLAY unset", {}, ""}, {"-display naming none", {"-display", ":9 9"}, ":9 9"}};
  // DISPLAY unset, and GLUT's message read from standard error.
  const std::vector<std::string> noDisplay = {
      "env", "-u", "DISPLAY", "sh", "-c", "exec \"$@\" 2>&1", "sh"};
  for (const auto &start : starts) {
    SCOPED_TRACE(start.what);
    e2e::Process viewer(command(noDisplay, VIEWER_PATH, start.arguments), "/");
    e2e::Process installedOne(command(noDisplay, program, start.arguments), "/");
    const std::optional<int> viewerStatus = viewer.waitExit(), status = installedOne.waitExit();
    ASSERT_TRUE(viewerStatus && status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
    EXPECT_EQ(*status, *viewerStatus);
    const std::string failed = "): failed to open display '" + start.display + "'\n";
    EXPECT_EQ(viewer.output(), "freeglut (" VIEWER_PATH + failed);
    EXPECT_EQ(installedOne.output(), "freeglut (glviewer" + failed);
  }
}

}  // namespace
