// The real tutor under a private X server: with nothing changed its scene is the viewer's,
// pixel for pixel; each change of the table below, made in the pane with real presses and
// drags, reaches the next frame's calls (recorded from the running tutor by the preloaded
// call recorder) and the picture; a drag past a range stops at its end; and a reset gives the
// viewer's scene back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/shared_state.h"
#include "calls.h"
#include "e2e.h"
#include "live_scene.h"
#include "pane.h"
#include "picture_comparison.h"
#include "platform/opengl.h"
#include "temp_folder.h"
#include "viewer_session.h"
#include "viewer_windows.h"

namespace {

using e2e::Image;
using e2e::ViewerWindows;

constexpr char paneTitle[] = "tutor: the frame's calls";

// One recorded call: its name and its arguments as numbers.
struct Call {
  std::string name;
  std::vector<double> args;
};

std::string shown(const Call &call) {
  std::string text = call.name;
  for (double a : call.args) text += " " + std::to_string(a);
  return text;
}

std::vector<Call> recordedFrame(const std::string &path) {
  std::vector<Call> calls;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    Call call;
    words >> call.name;
    for (double a; words >> a;) call.args.push_back(a);
    calls.push_back(call);
  }
  return calls;
}

bool sameCall(const Call &a, const Call &b) {
  if (a.name != b.name || a.args.size() != b.args.size()) return false;
  for (size_t k = 0; k < a.args.size(); ++k) {
    if (std::abs(a.args[k] - b.args[k]) > 1e-6 * std::max(1.0, std::abs(b.args[k]))) return false;
  }
  return true;
}

bool frameHolds(const std::vector<Call> &frame, const Call &call) {
  for (const Call &c : frame)
    if (sameCall(c, call)) return true;
  return false;
}

// The viewer's scene at rest, once for all the cases: the viewer and the tutor open their main
// windows at one place, so they are never on the screen together.
const Image &viewerScene() {
  static const Image scene = [] {
    e2e::TempFolder folder("tutor-e2e-viewer");
    e2e::copyDefaultTextures(folder);
    e2e::Process viewer(e2e::programCommand(VIEWER_PATH), folder.path());
    const auto windows = e2e::waitForViewer(VIEWER_PATH);
    if (!windows) return Image{};
    const auto picture = e2e::settledPicture(windows->main, windows->sceneRows());
    e2e::endWithEscape(*windows, viewer);
    return picture.value_or(Image{});
  }();
  return scene;
}

// The recorder after what LD_PRELOAD already holds (a sanitizer run's own library).
std::string preloaded() {
  const char *inherited = std::getenv("LD_PRELOAD");
  return std::string("LD_PRELOAD=") +
         (inherited && *inherited ? std::string(inherited) + ":" : "") + CALL_RECORDER_PATH;
}

class Tutor : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_GT(viewerScene().width, 0) << "the viewer's scene could not be taken";
    tutor::reset();  // the test's own copy, by which it lays the pane out as the tutor does
    e2e::copyDefaultTextures(folder);
    process = std::make_unique<e2e::Process>(
        e2e::programCommand(TUTOR_PATH), folder.path(),
        std::vector<std::string>{preloaded(), "CALL_RECORDER_OUT=" + recording});
    const auto found = e2e::waitForViewer(TUTOR_PATH);
    ASSERT_TRUE(found) << "the tutor's main window and panel did not show";
    windows = *found;
    const auto paneWindow = e2e::findWindow(paneTitle);
    ASSERT_TRUE(paneWindow) << "the pane did not show";
    pane = e2e::rootGeometry(*paneWindow);
    // The frustum's line shows the scene's width from it, as the tutor's reshape sets it.
    aspectRatio = static_cast<float>(windows.mainRect.width) / windows.sceneRows();
  }
  void TearDown() override {
    if (process && process->running()) e2e::endWithEscape(windows, *process);
  }

  Image scene() { return e2e::settledPicture(windows.main, windows.sceneRows()).value_or(Image{}); }
  bool sceneIsViewers(const Image &picture) {
    return pictures::sameRows(picture, viewerScene(), windows.sceneRows());
  }

  // The one cell whose meaning starts with `meaning`.
  int cellNamed(const std::string &meaning) {
    int found = -1;
    const auto &cells = tutor::calls().cells;
    for (size_t k = 0; k < cells.size(); ++k) {
      if (cells[k].meaning.rfind(meaning, 0) == 0) {
        EXPECT_EQ(found, -1) << "two cells mean \"" << meaning << "\"";
        found = static_cast<int>(k);
      }
    }
    EXPECT_GE(found, 0) << "no cell means \"" << meaning << "\"";
    return found;
  }
  tutor::CellPlace placeOf(int cell) {
    for (const tutor::CellPlace &p : tutor::cellPlaces())
      if (p.cell == cell) return p;
    ADD_FAILURE() << "cell " << cell << " is not in the pane";
    return {};
  }

  // A press on the cell and a drag of `pixels` upwards (downwards when negative); a press
  // alone for 0. The test's copy of the scene takes the same change, so that the cells after
  // it stand where the tutor now draws them.
  void work(const std::string &meaning, int pixels) {
    const int cell = cellNamed(meaning);
    if (cell < 0) return;
    const tutor::CellPlace place = placeOf(cell);
    const int x = pane.x + place.centreX(), y = pane.y + place.centreY();
    const tutor::Cell &c = tutor::calls().cells[static_cast<size_t>(cell)];
    if (pixels == 0) {
      e2e::moveTo(x, y);
      e2e::press();
      e2e::release();
      c.change(c.get() + 1);
    } else {
      e2e::drag(x, y, x, y - pixels, 12);
      c.change(c.get() + pixels * c.step);
    }
  }

  bool nextFrameHolds(const Call &call, bool holds = true) {
    return e2e::waitUntil([&] { return frameHolds(recordedFrame(recording), call) == holds; });
  }

  e2e::TempFolder folder{"tutor-e2e"};
  const std::string recording = folder.file("calls.txt");
  std::unique_ptr<e2e::Process> process;
  ViewerWindows windows;
  e2e::Rect pane;
};

TEST_F(Tutor, WithNothingChangedItsSceneIsTheViewersPixelForPixel) {
  const Image picture = scene();
  ASSERT_EQ(static_cast<long>(picture.width) * windows.sceneRows(), 210000)
      << "the scene is not the viewer's 500 x 420";
  EXPECT_TRUE(sceneIsViewers(picture));
}

// One change of the pane: the cell, the drag, and a call that the next frame makes (or, for
// `absent`, no longer makes). `seen`: the picture changes with it.
struct Change {
  const char *what, *cell;
  int pixels;
  Call call;
  bool absent = false, seen = true;
};

const double aspect = static_cast<double>(500.0f / 420.0f);

const std::vector<Change> table = {
    {"shininess 128 -> 8",
     "The cones' shininess",
     -120,
     {"glMaterialfv", {GL_FRONT_AND_BACK, GL_SHININESS, 8, 0, 0, 0}}},
    {"w 1 -> 0", "w: 1", -1, {"glLightfv", {GL_LIGHT0, GL_POSITION, 5, 4, 5, 0}}},
    // GL attenuates a positional light alone: with w 0 the picture stays as it was.
    {"constant attenuation 0 -> 1",
     "The light divided by constant + linear d + quadratic d^2: "
     "constant",
     20,
     {"glLightf", {GL_LIGHT0, GL_CONSTANT_ATTENUATION, 1}},
     false,
     false},
    {"linear attenuation 1 -> 0",
     "The light divided by constant + linear d + quadratic d^2: "
     "linear",
     -20,
     {"glLightf", {GL_LIGHT0, GL_LINEAR_ATTENUATION, 0}},
     false,
     false},
    {"diffuse red 6 -> 1",
     "Light 0's diffuse, before attenuation, red",
     -50,
     {"glLightfv", {GL_LIGHT0, GL_DIFFUSE, 1, 6, 6, 1}}},
    {"diffuse green 6 -> 1",
     "Light 0's diffuse, before attenuation, green",
     -50,
     {"glLightfv", {GL_LIGHT0, GL_DIFFUSE, 1, 1, 6, 1}}},
    {"diffuse blue 6 -> 1",
     "Light 0's diffuse, before attenuation, blue",
     -50,
     {"glLightfv", {GL_LIGHT0, GL_DIFFUSE, 1, 1, 1, 1}}},
    {"local viewer on", "Local viewer", 0, {"glLightModeli", {GL_LIGHT_MODEL_LOCAL_VIEWER, 1}}},
    {"two-sided lighting off",
     "Two-sided lighting",
     -1,
     {"glLightModelf", {GL_LIGHT_MODEL_TWO_SIDE, 0}}},
    {"colour material off", "Colour material", 0, {"glEnable", {GL_COLOR_MATERIAL}}, true},
    {"texture environment decal",
     "How a texel",
     0,
     {"glTexEnvi", {GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL}}},
    {"eye distance 25 -> 40", "The eye's distance", 30, {"glTranslated", {0, 0, -40}}},
    {"frustum half height 0.04 -> 0.06",
     "glFrustum's top",
     20,
     {"glFrustum", {-0.06 * aspect, 0.06 * aspect, -0.06, 0.06, 0.1, 50}}},
    {"slices 11 -> 3", "The cones' slices", -8, {"gluCylinder", {3, 1, 10, 3, 4}}},
};

// In the table's order (the attenuation's factors never all 0 on the way), each change
// reaches the next frame's calls and its picture; a reset then gives the viewer's scene back.
TEST_F(Tutor, EachChangeReachesTheNextFrameAndAResetUndoesThemAll) {
  Image before = scene();
  ASSERT_TRUE(sceneIsViewers(before));
  for (const Change &change : table) {
    SCOPED_TRACE(change.what);
    work(change.cell, change.pixels);
    EXPECT_TRUE(nextFrameHolds(change.call, !change.absent))
        << (change.absent ? "the frame still makes " : "no frame makes ") << shown(change.call);
    if (!change.seen) {
      EXPECT_TRUE(pictures::sameRows(scene(), before, windows.sceneRows()))
          << "the picture changed";
      continue;
    }
    Image after;
    EXPECT_TRUE(e2e::waitUntil([&] {
      after = scene();
      return !pictures::sameRows(after, before, windows.sceneRows());
    })) << "the picture did not change";
    before = after;
  }
  e2e::keyAt(pane.x + pane.width / 2, pane.y + pane.height - 4, "r");
  EXPECT_TRUE(e2e::waitUntil([&] { return sceneIsViewers(scene()); }))
      << "after the reset the scene is not the viewer's";
  EXPECT_TRUE(nextFrameHolds({"glMaterialfv", {GL_FRONT_AND_BACK, GL_SHININESS, 128, 0, 0, 0}}));
}

// A drag far past either end of a range leaves the value at that end: shininess no higher
// than 128, the near plane no nearer than 0.01, the far plane never at or before the near,
// and the attenuation's last factor above 0 once the other two are 0.
TEST_F(Tutor, ADragPastARangeStopsAtItsEnd) {
  work("The cones' shininess", 300);
  EXPECT_TRUE(nextFrameHolds({"glMaterialfv", {GL_FRONT_AND_BACK, GL_SHININESS, 128, 0, 0, 0}}));
  work("The near plane's distance", -300);
  work("The far plane's distance", -300);
  EXPECT_TRUE(
      nextFrameHolds({"glFrustum", {-0.04 * aspect, 0.04 * aspect, -0.04, 0.04, 0.01, 11}}));
  work("The light divided by constant + linear d + quadratic d^2: linear", -300);
  EXPECT_TRUE(nextFrameHolds({"glLightf", {GL_LIGHT0, GL_LINEAR_ATTENUATION, 0.05}}));
}

}  // namespace
