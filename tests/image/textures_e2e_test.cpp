// The real viewer with its default textures, with mandril.bmp missing and with both files
// missing, checked on screenshots. Where the cones are on the screen comes from the frame's
// own matrices (scene_projection.h). What is looked for is the textures' colour scheme and
// gradient: zorv.bmp runs from red at its bottom row to yellow at its top, mandril.bmp from
// dark blue to cyan, so a cone shows its picture upright when its colour near its base (z = 0,
// t = 0) is the bottom colour and near its open end (z = 10, t = 1) the top one.
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e.h"
#include "scene_projection.h"
#include "temp_folder.h"
#include "test_output_folder.h"
#include "viewer_windows.h"

namespace {

namespace fs = std::filesystem;
using viewer_test::project;
using viewer_test::ScreenPoint;
using viewer_test::View;

constexpr double kPi = 3.14159265358979323846;

// Lighting scales a texel's channels alike, so a pixel's scheme and the place within its
// gradient show in the ratios of its channels. The white arrows come out grey.
enum class Scheme { Grey, Warm, Cool, Other };

Scheme schemeOf(e2e::Image::Pixel p) {
  const int r = p.r, g = p.g, b = p.b;
  if (std::max({r, g, b}) - std::min({r, g, b}) < 40) return Scheme::Grey;
  if (r > b + 40) return Scheme::Warm;
  if (b > r + 40) return Scheme::Cool;
  return Scheme::Other;
}

// 0 at a picture's bottom row, about 0.9 at its top: green against the scheme's main channel.
double gradientOf(e2e::Image::Pixel p) {
  const int main = schemeOf(p) == Scheme::Warm ? p.r : p.b;
  return main > 0 ? static_cast<double>(p.g) / main : 0.0;
}

double median(std::vector<double> values) {
  if (values.empty()) return NAN;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// What the outer cone shows on the side that faces the eye, near its base and near its end.
struct ConeSide {
  int warm = 0, cool = 0, grey = 0, other = 0;
  std::vector<double> nearBase, nearEnd;  // gradient values of the coloured samples
  std::string seen;                       // for failure messages
};

class Textures : public ::testing::Test {
protected:
  void TearDown() override {
    if (HasFailure() && frame.width > 0) {
      const std::string name = std::string("textures-e2e-") +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                               ".png";
      if (const auto png = pictures::keep(frame, pictures::testOutputFolder(), name))
        std::fprintf(stderr, "the frame looked at: %s\n", png->c_str());
    }
    process.reset();
  }

  void copyDefaultTexture(const char *name) {
    fs::copy_file(fs::path(VIEWER_RUN_DIR) / name, dir.file(name));
  }

  // Starts the viewer in the temporary folder and waits until it shows a frame that has
  // come to rest (two screenshots alike, the panel at the same height) with something drawn
  // where the outer cone stands and the yellow marker where the projection puts it. The
  // panel may first be mapped smaller than its final size, and the projection depends on it.
  void start() {
    process = std::make_unique<e2e::Process>(e2e::programCommand(VIEWER_PATH), dir.path());
    const std::optional<e2e::ViewerWindows> found = e2e::waitForViewer(VIEWER_PATH);
    ASSERT_TRUE(found) << "no viewer window with its panel";
    viewer = *found;
    e2e::Image last;
    int lastPanelHeight = -1;
    ASSERT_TRUE(e2e::waitUntil([&] {
      view.panelHeight = e2e::rootGeometry(viewer.panel).height;
      const e2e::Image now = e2e::grab(viewer.main);
      const ScreenPoint cone = onOuterCone(27, 5.0), marker = project(view, 5.0, 4.0, 5.0);
      const e2e::Image::Pixel c = now.at(static_cast<int>(cone.x), static_cast<int>(cone.y));
      const e2e::Image::Pixel m = now.at(static_cast<int>(marker.x), static_cast<int>(marker.y));
      const bool yellow = m.r > 100 && m.g > 100 && 2 * m.b < std::min(m.r, m.g);
      const bool resting = now.rgb == last.rgb && view.panelHeight == lastPanelHeight;
      last = now;
      lastPanelHeight = view.panelHeight;
      return resting && yellow && c.r + c.g + c.b > 30;
    })) << "no resting frame with the cones";
    frame = last;
  }

  // The point of the outer cone's surface at angle `degrees` about +Z (from +X) and height z,
  // a little inside the round surface so that it lies on the drawn facets.
  ScreenPoint onOuterCone(double degrees, double z) const {
    const double radius = 0.96 * (3.0 - 0.2 * z), a = degrees * kPi / 180.0;
    return project(view, radius * std::cos(a), radius * std::sin(a), z);
  }

  e2e::Image::Pixel pixelAt(ScreenPoint at) const {
    return frame.at(static_cast<int>(at.x), static_cast<int>(at.y));
  }

  // The eye looks at the scene from about (16.6, 8.6, 16.6): the side of the cone between
  // -30 and 90 degrees faces it. Samples next to the marker sphere, which is in front of the
  // cone there, are left out.
  ConeSide outerConeSide() const {
    ConeSide side;
    const ScreenPoint marker = project(view, 5.0, 4.0, 5.0);
    for (double degrees = -30; degrees <= 90; degrees += 10)
      for (double z : {0.8, 1.2, 1.6, 2.0, 8.0, 8.4, 8.8, 9.2}) {
        const ScreenPoint at = onOuterCone(degrees, z);
        if (std::hypot(at.x - marker.x, at.y - marker.y) < 20) continue;
        const e2e::Image::Pixel p = pixelAt(at);
        char text[64];
        std::snprintf(text, sizeof text, " %g/%g@%.0f,%.0f:%d,%d,%d", degrees, z, at.x, at.y, p.r,
                      p.g, p.b);
        side.seen += text;
        switch (schemeOf(p)) {
          case Scheme::Grey:
            ++side.grey;
            continue;
          case Scheme::Other:
            ++side.other;
            continue;
          case Scheme::Warm:
            ++side.warm;
            break;
          case Scheme::Cool:
            ++side.cool;
            break;
        }
        (z < 5 ? side.nearBase : side.nearEnd).push_back(gradientOf(p));
      }
    return side;
  }

  // Pixels seen through the outer cone's open end, where only the inner cone's end shows in
  // colour (the Z axis through the middle is blue, the outer cone's inside cool or grey).
  std::vector<e2e::Image::Pixel> throughOpenEnd() const {
    const ScreenPoint centre = project(view, 0, 0, 10), rim = project(view, 1, 0, 10);
    const double radius = std::hypot(rim.x - centre.x, rim.y - centre.y);
    std::vector<e2e::Image::Pixel> pixels;
    for (int y = static_cast<int>(centre.y - radius); y <= centre.y + radius; ++y)
      for (int x = static_cast<int>(centre.x - radius); x <= centre.x + radius; ++x)
        if (std::hypot(x - centre.x, y - centre.y) < radius && x >= 0 && y >= 0 &&
            x < frame.width && y < frame.height)
          pixels.push_back(frame.at(x, y));
    return pixels;
  }

  // The inner cone's end, as the part of it seen through the open end: warm pixels counted
  // by where in zorv.bmp's gradient they lie.
  struct InnerEnd {
    int top = 0, bottom = 0;
  };
  InnerEnd innerConeEnd() const {
    InnerEnd end;
    for (const e2e::Image::Pixel p : throughOpenEnd())
      if (schemeOf(p) == Scheme::Warm) ++(gradientOf(p) > 0.55 ? end.top : end.bottom);
    return end;
  }

  void endWithEscape() {
    const std::optional<int> status = e2e::endWithEscape(viewer, *process);
    ASSERT_TRUE(status) << "Escape did not end the viewer";
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
  }

  e2e::TempFolder dir{"textures-e2e"};
  std::unique_ptr<e2e::Process> process;
  e2e::ViewerWindows viewer;
  View view;
  e2e::Image frame;
};

TEST_F(Textures, DefaultTexturesShowUprightOnBothCones) {
  copyDefaultTexture("zorv.bmp");
  copyDefaultTexture("mandril.bmp");
  ASSERT_NO_FATAL_FAILURE(start());

  const ConeSide outer = outerConeSide();
  EXPECT_EQ(outer.warm, 0) << outer.seen;
  EXPECT_GE(outer.cool, 40) << "the outer cone does not show mandril.bmp:" << outer.seen;
  EXPECT_LT(median(outer.nearBase), 0.35) << outer.seen;
  EXPECT_GT(median(outer.nearEnd), 0.55) << outer.seen;

  const InnerEnd inner = innerConeEnd();
  EXPECT_GE(inner.top, 20) << "the inner cone does not show zorv.bmp's top";
  EXPECT_LT(inner.bottom, inner.top / 4) << "zorv.bmp's bottom shows at the inner cone's end";

  ASSERT_NO_FATAL_FAILURE(endWithEscape());
  EXPECT_EQ(process->lines(),
            (std::vector<std::string>{"Cabecalho:BM", "headersize:40  rows=256  cols=256",
                                      "Cabecalho:BM", "headersize:40  rows=256  cols=512"}));
}

// The second load fails and leaves the record holding zorv.bmp, which then becomes the
// outer cone's texture too.
TEST_F(Textures, WithoutMandrilBothConesShowZorv) {
  copyDefaultTexture("zorv.bmp");
  ASSERT_NO_FATAL_FAILURE(start());

  const ConeSide outer = outerConeSide();
  EXPECT_EQ(outer.cool, 0) << outer.seen;
  EXPECT_GE(outer.warm, 40) << "the outer cone does not show zorv.bmp:" << outer.seen;
  EXPECT_LT(median(outer.nearBase), 0.35) << outer.seen;
  EXPECT_GT(median(outer.nearEnd), 0.55) << outer.seen;
  EXPECT_GE(innerConeEnd().top, 20) << "the inner cone does not show zorv.bmp's top";

  ASSERT_NO_FATAL_FAILURE(endWithEscape());
  EXPECT_EQ(process->lines(),
            (std::vector<std::string>{"Cabecalho:BM", "headersize:40  rows=256  cols=256"}));
}

// Both textures are 0 × 0 images: the cones show their grey material alone.
TEST_F(Textures, WithoutImageFilesTheViewerRunsWithGreyCones) {
  ASSERT_NO_FATAL_FAILURE(start());

  const ConeSide outer = outerConeSide();
  EXPECT_EQ(outer.warm + outer.cool + outer.other, 0) << outer.seen;
  EXPECT_EQ(innerConeEnd().top + innerConeEnd().bottom, 0);

  ASSERT_NO_FATAL_FAILURE(endWithEscape());
  EXPECT_TRUE(process->lines().empty());
}

}  // namespace
