// The Zoom control's value during a drag, without a window.
#include <gtest/gtest.h>

#include "controls.h"

namespace glui_detail {
namespace {

constexpr float kSpeed = 0.02f;  // the viewer's setting

struct ZoomCase {
  const char *name;
  Modifiers held;
  int pixelsUp;
  float expected;  // change from the value at the press
};

void PrintTo(const ZoomCase &c, std::ostream *os) { *os << c.name; }

class ZoomDrag : public testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomDrag, ChangesByTheStepForEveryPixelAboveThePress) {
  const ZoomCase &c = GetParam();
  const float atPress = 3.0f;
  const DragValue drag(atPress, 200, stepPerPixel(kSpeed, c.held));
  // Float rounding of the sum near 3.0 is a few 1e-7.
  EXPECT_NEAR(drag.valueAt(200 - c.pixelsUp) - atPress, c.expected, 1e-6) << c.name;
  EXPECT_EQ(drag.valueAt(200), atPress) << c.name << ": back at the press height";
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ZoomDrag,
    testing::Values(ZoomCase{"plain", {}, 50, 1.0f}, ZoomCase{"plainDown", {}, -50, -1.0f},
                    ZoomCase{"shift", {true, false}, 50, 100.0f},
                    ZoomCase{"ctrl", {false, true}, 50, 0.01f},
                    ZoomCase{"shiftBeatsCtrl", {true, true}, 50, 100.0f},
                    ZoomCase{"onePixel", {}, 1, 0.02f}, ZoomCase{"farAway", {}, 100000, 2000.0f}),
    [](const testing::TestParamInfo<ZoomCase> &info) { return std::string(info.param.name); });

TEST(ZoomDrag, FiftyPixelsUpIsExactlyOneFromZero) {
  // The values a user reads off: 0.02 per pixel lands on 1.0, 100.0 and 0.01 as floats.
  EXPECT_EQ(DragValue(0.0f, 0, stepPerPixel(kSpeed, {})).valueAt(-50), 1.0f);
  EXPECT_EQ(DragValue(0.0f, 0, stepPerPixel(kSpeed, {true, false})).valueAt(-50), 100.0f);
  EXPECT_EQ(DragValue(0.0f, 0, stepPerPixel(kSpeed, {false, true})).valueAt(-50), 0.01f);
}

TEST(ZoomDrag, SuccessiveDragsAddUp) {
  float value = 0.0f;
  for (int drag = 0; drag < 3; ++drag)
    value = DragValue(value, 300, stepPerPixel(kSpeed, {})).valueAt(250);
  EXPECT_FLOAT_EQ(value, 3.0f);
  value = DragValue(value, 300, stepPerPixel(kSpeed, {})).valueAt(400);
  EXPECT_FLOAT_EQ(value, 1.0f);
}

}  // namespace
}  // namespace glui_detail
