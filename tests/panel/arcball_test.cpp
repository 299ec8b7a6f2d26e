// The arcball's math and the trackball built on it, without a window.
#include <gtest/gtest.h>

#include <cmath>

#include "trackball.h"

namespace glui_detail {
namespace {

constexpr double kPi = 3.14159265358979323846;

// r[row][column] read back from the column-major layout that glMultMatrixf takes.
double at(const float m[16], int row, int column) { return m[column * 4 + row]; }

void expectPureRotation(const float m[16]) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double product = 0.0;
      for (int k = 0; k < 3; ++k) product += at(m, k, i) * at(m, k, j);
      EXPECT_NEAR(product, i == j ? 1.0 : 0.0, 1e-5) << "columns " << i << ", " << j;
    }
  }
  const double determinant = at(m, 0, 0) * (at(m, 1, 1) * at(m, 2, 2) - at(m, 1, 2) * at(m, 2, 1)) -
                             at(m, 0, 1) * (at(m, 1, 0) * at(m, 2, 2) - at(m, 1, 2) * at(m, 2, 0)) +
                             at(m, 0, 2) * (at(m, 1, 0) * at(m, 2, 1) - at(m, 1, 1) * at(m, 2, 0));
  EXPECT_NEAR(determinant, 1.0, 1e-5);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(at(m, 3, i), 0.0f);
    EXPECT_EQ(at(m, i, 3), 0.0f);
  }
  EXPECT_EQ(at(m, 3, 3), 1.0f);
}

Quaternion aboutAxis(double x, double y, double z, double angle) {
  const double s = std::sin(angle / 2.0);
  return {std::cos(angle / 2.0), x * s, y * s, z * s};
}

TEST(ArcballMatrix, IsColumnMajorAsGlMultMatrixfTakesIt) {
  // A quarter turn about +z carries +x onto +y: column 0 is (0, 1, 0).
  float m[16];
  toColumnMajor(aboutAxis(0, 0, 1, kPi / 2), m);
  const float expected[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], expected[i], 1e-7) << "element " << i;
}

TEST(ArcballMatrix, ReadsBackTheRotationItWrote) {
  const Quaternion q = normalised(aboutAxis(0.36, 0.48, 0.8, 2.0));
  float m[16], again[16];
  toColumnMajor(q, m);
  toColumnMajor(fromColumnMajor(m), again);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(again[i], m[i], 1e-6) << "element " << i;
}

TEST(ArcballMatrix, ReadsNoRotationFromWhatIsNone) {
  const float zeros[16] = {};
  const float scaled[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
  const float mirrored[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const float notANumber[16] = {NAN, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (const float *m : {zeros, scaled, mirrored, notANumber}) {
    const Quaternion q = fromColumnMajor(m);
    EXPECT_EQ(q.w, 1.0);
    EXPECT_EQ(turnAngle(q), 0.0);
  }
}

struct DragCase {
  const char *name;
  double toX, toY;  // pointer end, from the centre of a disc of radius 100 (y down)
  int axis;         // the axis the turn goes about: 0 x, 1 y, 2 z
  double sense;     // +1 anticlockwise about that axis seen from its tip, -1 clockwise
};

void PrintTo(const DragCase &c, std::ostream *os) { *os << c.name; }

class ArcballDrag : public testing::TestWithParam<DragCase> {};

// Dragging from the centre turns the ball so that the point under the pointer follows it.
TEST_P(ArcballDrag, TurnsAboutTheRightAxisInTheRightSense) {
  const DragCase &c = GetParam();
  const Disc disc{200.0, 150.0, 100.0};
  const Quaternion step = arcBetween(pointOnSphere(disc, 200.0, 150.0),
                                     pointOnSphere(disc, 200.0 + c.toX, 150.0 + c.toY));
  const double along[3] = {step.x, step.y, step.z};
  const double halfSine = std::sin(turnAngle(step) / 2.0);
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(along[i], i == c.axis ? c.sense * halfSine : 0.0, 1e-12) << c.name << " axis " << i;
  // The turn is the arc's own angle: a pointer 50 px off centre lies 30 degrees round.
  EXPECT_NEAR(turnAngle(step), std::asin(0.5), 1e-12) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    FromTheCentre, ArcballDrag,
    testing::Values(DragCase{"right", 50, 0, 1, +1}, DragCase{"left", -50, 0, 1, -1},
                    DragCase{"up", 0, -50, 0, -1}, DragCase{"down", 0, 50, 0, +1}),
    [](const testing::TestParamInfo<DragCase> &info) { return std::string(info.param.name); });

TEST(ArcballDrag, RightwardDragCarriesTheFrontTowardsPlusX) {
  float m[16];
  const Disc disc{0.0, 0.0, 100.0};
  toColumnMajor(arcBetween(pointOnSphere(disc, 0, 0), pointOnSphere(disc, 50, 0)), m);
  // The front (+z) goes to the right: column 2, the image of +z, gains +x.
  EXPECT_NEAR(at(m, 0, 2), 0.5, 1e-6);
  EXPECT_NEAR(at(m, 2, 2), std::sqrt(0.75), 1e-6);
}

TEST(ArcballDrag, OutsideTheDiscRollsAboutTheLineOfSight) {
  const Disc disc{0.0, 0.0, 10.0};
  const Vec3 right = pointOnSphere(disc, 100.0, 0.0);
  EXPECT_DOUBLE_EQ(right.x, 1.0);
  EXPECT_DOUBLE_EQ(right.z, 0.0);
  const Quaternion step = arcBetween(right, pointOnSphere(disc, 0.0, -100.0));
  EXPECT_NEAR(step.z, std::sin(kPi / 4), 1e-12);  // a quarter turn about +z
  EXPECT_NEAR(turnAngle(step), kPi / 2, 1e-12);
}

TEST(ArcballDrag, OppositePointsStillGiveAHalfTurn) {
  const Quaternion step = arcBetween({1, 0, 0}, {-1, 0, 0});
  EXPECT_NEAR(turnAngle(step), kPi, 1e-12);
  EXPECT_NEAR(step.x, 0.0, 1e-12);  // about an axis at right angles to the points
}

TEST(ArcballTurn, ScalingKeepsTheAxisAndScalesTheAngle) {
  const Quaternion q = aboutAxis(0.6, 0.0, 0.8, 1.2);
  const Quaternion half = scaledTurn(q, 0.5);
  EXPECT_NEAR(turnAngle(half), 0.6, 1e-12);
  EXPECT_NEAR(half.x / half.z, 0.75, 1e-12);
  EXPECT_EQ(turnAngle(scaledTurn(q, 0.0)), 0.0);
}

TEST(ArcballTurn, ManyStepsStayAPureRotation) {
  Quaternion q;
  const Quaternion step = arcBetween({0.0, 0.0, 1.0}, {0.0, std::sin(0.01), std::cos(0.01)});
  const Quaternion skew = aboutAxis(0.0, 0.6, 0.8, 0.013);
  for (int i = 0; i < 100000; ++i) q = normalised(followedBy(followedBy(q, step), skew));
  float m[16];
  toColumnMajor(q, m);
  expectPureRotation(m);
}

// The trackball: drags, release in motion or at rest, and the spin.
class TrackballTest : public testing::Test {
protected:
  const Disc disc{50.0, 50.0, 40.0};
  Trackball ball;

  // A drag to the right, released at `releaseMs`; the last move at 1010. Unless the release
  // comes in the same batch of events as that move, an idle pass runs in between.
  void flick(int releaseMs, bool idlePassBeforeRelease = true) {
    ball.press(disc, 50, 50);
    ball.move(54, 50, 1000);
    ball.move(58, 50, 1010);
    if (idlePassBeforeRelease) ball.idlePassed();
    ball.release(releaseMs, 1.0f);
  }
};

TEST_F(TrackballTest, StepsAlongOneGreatCircleAddUp) {
  ball.press(disc, 50, 50);
  for (int x = 51; x <= 70; ++x) ball.move(x, 50, x);
  // All points on the equator: twenty steps make the turn from the centre to 20 px off it.
  EXPECT_NEAR(turnAngle(ball.rotation()), std::asin(20.0 / 40.0), 1e-12);
}

TEST_F(TrackballTest, StartsFromTheRotationItIsGiven) {
  const Quaternion start = aboutAxis(0, 0, 1, kPi / 2);
  Trackball turned(start);
  turned.press(disc, 50, 50);
  turned.move(50, 50, 0);  // no travel, no turn
  EXPECT_NEAR(turnAngle(turned.rotation()), kPi / 2, 1e-12);
  turned.move(60, 50, 10);
  // The new step acts after the start: a turn about screen y, then the quarter about z.
  const Quaternion expected =
      followedBy(start, arcBetween(pointOnSphere(disc, 50, 50), pointOnSphere(disc, 60, 50)));
  EXPECT_NEAR(turned.rotation().w, expected.w, 1e-12);
  EXPECT_NEAR(turned.rotation().y, expected.y, 1e-12);
  EXPECT_NEAR(turned.rotation().z, expected.z, 1e-12);
}

TEST_F(TrackballTest, ReleaseInMotionSpinsByTheLastStepUndamped) {
  flick(1010 + stillAfterMs);
  ASSERT_TRUE(ball.spinning());
  const double before = turnAngle(ball.rotation());
  const double lastStep = std::asin(8.0 / 40.0) - std::asin(4.0 / 40.0);
  for (int pass = 1; pass <= 3; ++pass) {
    EXPECT_TRUE(ball.spinStep());
    EXPECT_NEAR(turnAngle(ball.rotation()), before + pass * lastStep, 1e-12) << "pass " << pass;
  }
}

TEST_F(TrackballTest, ReleaseAfterHoldingStillRests) {
  flick(1010 + stillAfterMs + 1);
  EXPECT_FALSE(ball.spinning());
  EXPECT_FALSE(ball.spinStep());
}

TEST_F(TrackballTest, ReleaseHandledWithItsLastMoveSpinsHoweverLate) {
  flick(1010 + 10 * stillAfterMs, false);
  EXPECT_TRUE(ball.spinning());
}

TEST_F(TrackballTest, ReleaseWithoutAnyMoveRests) {
  ball.press(disc, 50, 50);
  ball.release(0, 1.0f);
  EXPECT_FALSE(ball.spinning());
}

TEST_F(TrackballTest, PressAndStopEndASpin) {
  flick(1010);
  ball.stop();
  EXPECT_FALSE(ball.spinStep());
  flick(1010);
  const Quaternion before = ball.rotation();
  ball.press(disc, 50, 50);
  EXPECT_FALSE(ball.spinStep());
  EXPECT_EQ(ball.rotation().w, before.w);
}

TEST_F(TrackballTest, SpinFactorBelowOneDampsEachStepAndZeroMeansNoSpin) {
  ball.press(disc, 50, 50);
  ball.move(58, 50, 1000);
  ball.release(1000, 0.5f);
  const double step = std::asin(8.0 / 40.0);
  double expected = step;
  for (int pass = 1; pass <= 3; ++pass) {
    ASSERT_TRUE(ball.spinStep());
    expected += step * std::pow(0.5, pass);
    EXPECT_NEAR(turnAngle(ball.rotation()), expected, 1e-12) << "pass " << pass;
  }
  int passes = 0;
  while (ball.spinStep()) ASSERT_LT(++passes, 100) << "a damped spin must come to rest";

  flick(1010);
  ball.release(1010, 0.0f);
  EXPECT_FALSE(ball.spinning());
}

}  // namespace
}  // namespace glui_detail
