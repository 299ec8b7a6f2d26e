// The panel end to end: the test host's real windows on a private X server, worked with
// real pointer and key events from xdotool; the host prints its live variables and its
// own window's events on stdout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "drawing.h"
#include "e2e.h"
#include "panel.h"

namespace {

using glui_detail::ballRadius;
using glui_detail::bevel;
using glui_detail::columnGap;
using glui_detail::controlSize;
using glui_detail::margin;
using glui_detail::ownMotionRedrawIntervalMs;

// The viewer's panel: one control in each column.
constexpr int kPanelHeight = glui_detail::panelHeight(1);

bool startsWith(const std::string &line, const std::string &prefix) {
  return line.compare(0, prefix.size(), prefix) == 0;
}

using e2e::str;

struct Point {
  int x, y;
};

class PanelHost : public testing::Test {
protected:
  explicit PanelHost(std::vector<std::string> hostArguments = {})
      : hostArguments_(std::move(hostArguments)) {}

  void SetUp() override {
    std::vector<std::string> command = e2e::programCommand(PANEL_HOST);
    command.insert(command.end(), hostArguments_.begin(), hostArguments_.end());
    host_ = std::make_unique<e2e::Process>(command);
    const auto window = e2e::findWindow("panel_host");
    ASSERT_TRUE(window) << "the host's window never appeared";
    main_ = *window;
    ASSERT_TRUE(host_->waitForLine([](const std::string &l) { return startsWith(l, "reshape"); }));
    ASSERT_TRUE(e2e::waitUntil([&] {
      const auto children = e2e::childWindows(main_);
      if (children.size() != 1) return false;
      panelWindow_ = children.front();
      return e2e::rootGeometry(panelWindow_).height == kPanelHeight;
    })) << "the panel was never laid out";
    mainRect_ = e2e::rootGeometry(main_);
    panelRect_ = e2e::rootGeometry(panelWindow_);
    settle();
  }

  // Points on the screen.
  Point ballCentre() const {
    return {panelRect_.x + margin + controlSize / 2, panelRect_.y + margin + controlSize / 2};
  }
  Point zoomCentre() const {
    return {panelRect_.x + margin + controlSize + columnGap + controlSize / 2,
            panelRect_.y + margin + controlSize / 2};
  }
  Point panelBackground() const { return {panelRect_.x + 300, panelRect_.y + 40}; }
  // A point of the main window above the panel, whatever its size is now.
  Point inMainWindow() const {
    const e2e::Rect now = e2e::rootGeometry(main_);
    return {now.x + now.width / 2, now.y + std::min(150, now.height / 2)};
  }

  std::vector<std::string> lines() { return host_->lines(); }

  // Every event sent so far has been handled and every change it made printed: a key
  // typed in the main window has come back, and an idle pass has run since. The pointer
  // is left in the main window.
  void settle() {
    const size_t before = lines().size();
    const Point marker = inMainWindow();
    e2e::keyAt(marker.x, marker.y, "m");
    const auto isMarker = [](const std::string &l) { return startsWith(l, "key 109 "); };
    ASSERT_TRUE(host_->waitForLine(isMarker, e2e::kWaitBound, before))
        << "the host is not responding";
    size_t at = before;
    const auto all = lines();
    while (at < all.size() && !isMarker(all[at])) ++at;
    ASSERT_TRUE(host_->waitForLine([](const std::string &l) { return startsWith(l, "idle "); },
                                   e2e::kWaitBound, at + 1));
  }

  // The last value the host printed for its Zoom variable.
  float zoom() {
    float value = NAN;
    for (const auto &l : lines())
      if (startsWith(l, "zoom ")) value = std::stof(l.substr(5));
    return value;
  }

  static std::vector<float> parseRotation(const std::string &line) {
    std::istringstream in(line.substr(std::string("rotation").size()));
    std::vector<float> m;
    float v;
    while (in >> v) m.push_back(v);
    return m;
  }

  std::vector<float> rotation() {
    std::vector<float> m;
    for (const auto &l : lines())
      if (startsWith(l, "rotation")) m = parseRotation(l);
    return m;
  }

  // Lines starting with `prefix` among lines [from, to) of what has arrived so far.
  size_t count(const std::string &prefix, size_t from = 0, size_t to = SIZE_MAX) {
    const auto all = lines();
    size_t n = 0;
    for (size_t i = from; i < std::min(to, all.size()); ++i)
      n += startsWith(all[i], prefix) ? 1 : 0;
    return n;
  }

  // A left drag along `path` that holds still before the release, so the ball rests.
  void dragAndHold(const std::vector<Point> &path, const std::string &modifier = "",
                   int button = 1) {
    std::vector<std::string> args{"mousemove", str(path[0].x), str(path[0].y)};
    if (!modifier.empty()) args.insert(args.end(), {"keydown", modifier});
    args.insert(args.end(), {"mousedown", str(button)});
    for (size_t i = 1; i < path.size(); ++i)
      args.insert(args.end(), {"mousemove", str(path[i].x), str(path[i].y)});
    // Held still for longer than a flick allows, the ball comes to rest at the release.
    args.insert(args.end(), {"sleep", "0.4", "mouseup", str(button)});
    if (!modifier.empty()) args.insert(args.end(), {"keyup", modifier});
    ASSERT_TRUE(e2e::xdotool(args));
  }

  // A straight path in `steps` moves.
  static std::vector<Point> line(Point from, Point to, int steps = 10) {
    std::vector<Point> path{from};
    for (int i = 1; i <= steps; ++i)
      path.push_back({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    return path;
  }

  void flick() {
    const Point c = ballCentre();
    e2e::drag(c.x - 15, c.y, c.x + 15, c.y, 10);
  }

  // The ball keeps turning: `passes` more changes of the matrix arrive after line `from`.
  bool keepsTurning(size_t from, size_t passes = 30) {
    return e2e::waitUntil([&] { return count("rotation", from) >= passes; });
  }

  // The ball has come to rest: three reports of idle passes in a row with no change of
  // the matrix between them.
  bool comesToRest(size_t from) {
    return e2e::waitUntil([&] {
      const auto all = lines();
      int quietReports = 0;
      for (size_t i = from; i < all.size(); ++i) {
        if (startsWith(all[i], "rotation"))
          quietReports = 0;
        else if (startsWith(all[i], "idle ") && ++quietReports == 3)
          return true;
      }
      return false;
    });
  }

  std::vector<std::string> hostArguments_;
  std::unique_ptr<e2e::Process> host_;
  e2e::WindowId main_ = 0, panelWindow_ = 0;
  e2e::Rect mainRect_, panelRect_;
};

TEST_F(PanelHost, StartsWithTheIdentityAndZero) {
  const std::vector<float> identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_EQ(rotation(), identity);
  EXPECT_EQ(zoom(), 0.0f);
  EXPECT_EQ(panelRect_.x - mainRect_.x, 0);
  EXPECT_EQ(panelRect_.y - mainRect_.y, 500 - kPanelHeight);
  EXPECT_EQ(panelRect_.width, 500);
  EXPECT_EQ(
      count("reshape 500 500 viewport 0 " + str(kPanelHeight) + " 500 " + str(500 - kPanelHeight)),
      1u);
}

struct ZoomCase {
  const char *name;
  const char *modifier;
  int pixelsUp;
  float expected;
};

void PrintTo(const ZoomCase &c, std::ostream *os) { *os << c.name; }

class ZoomDrag : public PanelHost, public testing::WithParamInterface<ZoomCase> {};

TEST_P(ZoomDrag, GivesTheStepForEveryPixelAboveThePress) {
  const ZoomCase &c = GetParam();
  const Point z = zoomCentre();
  dragAndHold(line(z, {z.x, z.y - c.pixelsUp}), c.modifier);
  settle();
  EXPECT_EQ(zoom(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ZoomDrag,
    testing::Values(ZoomCase{"plain", "", 50, 1.0f}, ZoomCase{"shift", "shift", 50, 100.0f},
                    ZoomCase{"ctrl", "ctrl", 50, 0.01f}, ZoomCase{"down", "", -25, -0.5f}),
    [](const testing::TestParamInfo<ZoomCase> &info) { return std::string(info.param.name); });

TEST_F(PanelHost, ZoomDragsAddUpAndOnlyVerticalTravelCounts) {
  const Point z = zoomCentre();
  dragAndHold(line(z, {z.x, z.y - 50}));
  dragAndHold(line(z, {z.x, z.y - 50}));
  settle();
  EXPECT_EQ(zoom(), 2.0f) << "successive drags add up";

  // Up, then back to the height of the press (and sideways): the value at the press.
  std::vector<std::string> up{"mousemove", str(z.x), str(z.y), "mousedown", "1"};
  for (const Point &p : line(z, {z.x, z.y - 40}, 8))
    up.insert(up.end(), {"mousemove", str(p.x), str(p.y)});
  ASSERT_TRUE(e2e::xdotool(up));
  ASSERT_TRUE(e2e::waitUntil([&] { return zoom() == 2.8f; })) << "the value moved during the drag";
  std::vector<std::string> back;
  for (const Point &p : line({z.x, z.y - 40}, {z.x + 60, z.y}, 8))
    back.insert(back.end(), {"mousemove", str(p.x), str(p.y)});
  back.insert(back.end(), {"sleep", "0.2", "mouseup", "1"});
  ASSERT_TRUE(e2e::xdotool(back));
  settle();
  EXPECT_EQ(zoom(), 2.0f);

  // Sideways only: nothing changes at all.
  const size_t sideways = lines().size();
  dragAndHold(line(z, {z.x - 100, z.y}));
  settle();
  EXPECT_EQ(count("zoom", sideways), 0u);
}

// Out of the panel and up into the main window: the drag stays with the Zoom control.
TEST_F(PanelHost, DragKeepsItsControlOutsideThePanel) {
  const Point z = zoomCentre();
  const size_t before = lines().size();
  dragAndHold(line(z, {z.x, z.y - 150}, 15));
  settle();
  EXPECT_EQ(zoom(), 3.0f);
  EXPECT_EQ(count("motion", before), 0u) << "the main window saw the drag";
  EXPECT_EQ(count("mouse", before), 0u) << "the main window saw the drag";
}

TEST_F(PanelHost, RightAndMiddleButtonsChangeNothing) {
  const size_t before = lines().size();
  for (int button : {2, 3}) {
    dragAndHold(line(zoomCentre(), {zoomCentre().x, zoomCentre().y - 50}), "", button);
    dragAndHold(line(ballCentre(), {ballCentre().x + 20, ballCentre().y}), "", button);
  }
  settle();
  EXPECT_EQ(count("zoom", before), 0u);
  EXPECT_EQ(count("rotation", before), 0u);
}

struct BallCase {
  const char *name;
  int dx, dy;  // pointer travel on the screen, y down
};

void PrintTo(const BallCase &c, std::ostream *os) { *os << c.name; }

class BallDrag : public PanelHost, public testing::WithParamInterface<BallCase> {};

// From the centre along an axis of the ball the front follows the pointer: the image of
// +z (column 2) moves towards the pointer by the arc's angle, about the axis at right
// angles to the drag.
TEST_P(BallDrag, TurnsTheFrontTowardsThePointer) {
  const BallCase &c = GetParam();
  const Point b = ballCentre();
  dragAndHold(line(b, {b.x + c.dx, b.y + c.dy}));
  settle();
  const std::vector<float> m = rotation();
  ASSERT_EQ(m.size(), 16u);
  const double travel = std::hypot(c.dx, c.dy);
  const double angle = std::asin(travel / ballRadius);
  // Column 2 (elements 8, 9, 10) is where +z goes: (dx, -dy) on screen, y up in GL.
  EXPECT_NEAR(m[8], std::sin(angle) * c.dx / travel, 1e-4) << c.name;
  EXPECT_NEAR(m[9], std::sin(angle) * -c.dy / travel, 1e-4) << c.name;
  EXPECT_NEAR(m[10], std::cos(angle), 1e-4) << c.name;
  // The axis stays put: +x for a vertical drag, +y for a horizontal one.
  if (c.dy == 0) {
    EXPECT_NEAR(m[5], 1.0, 1e-5) << c.name;
  } else {
    EXPECT_NEAR(m[0], 1.0, 1e-5) << c.name;
  }
  EXPECT_EQ(m[15], 1.0f);
  EXPECT_EQ(m[3], 0.0f);
  EXPECT_EQ(m[12], 0.0f);
}

INSTANTIATE_TEST_SUITE_P(AlongTheAxes, BallDrag,
                         testing::Values(BallCase{"right", 20, 0}, BallCase{"left", -20, 0},
                                         BallCase{"up", 0, -20}, BallCase{"down", 0, 20}),
                         [](const testing::TestParamInfo<BallCase> &info) {
                           return std::string(info.param.name);
                         });

// The drag lifts the pointer onto the ball as it is drawn: from the centre to the rim seen
// on the screen the front turns by a quarter turn, so the surface stays under the pointer.
// The rim is found on a screenshot, by where the sphere gives way to its well.
struct RimCase {
  const char *name;
  int dx, dy;  // direction of the drag on the screen, y down
};

void PrintTo(const RimCase &c, std::ostream *os) { *os << c.name; }

class DragToTheDrawnRim : public PanelHost, public testing::WithParamInterface<RimCase> {};

TEST_P(DragToTheDrawnRim, TurnsTheFrontByAQuarterTurn) {
  const RimCase &c = GetParam();
  const e2e::Image panel = e2e::grab(panelWindow_);
  // In the panel's pixels: the ball's centre, and its well inside the bevel, in a corner
  // that the sphere leaves bare.
  const int cx = margin + controlSize / 2, cy = cx;
  const e2e::Image::Pixel well = panel.at(margin + bevel, margin + bevel);
  const auto onSphere = [&](int step) {
    const e2e::Image::Pixel p = panel.at(cx + step * c.dx, cy + step * c.dy);
    return p.r != well.r || p.g != well.g || p.b != well.b;
  };
  int ahead = 0, behind = 0;
  while (ahead < controlSize / 2 && onSphere(ahead + 1)) ++ahead;
  while (behind < controlSize / 2 && onSphere(-(behind + 1))) ++behind;
  const int drawnRadius = (ahead + behind + 1) / 2;
  ASSERT_GT(drawnRadius, controlSize / 4) << "no sphere drawn in the ball's well";

  const Point b = ballCentre();
  dragAndHold(line(b, {b.x + drawnRadius * c.dx, b.y + drawnRadius * c.dy}));
  settle();
  const std::vector<float> m = rotation();
  ASSERT_EQ(m.size(), 16u);
  // Element 10: how much of +z still points at the viewer.
  const double turnDegrees = std::acos(std::clamp(m[10], -1.0f, 1.0f)) * 180.0 / M_PI;
  EXPECT_NEAR(turnDegrees, 90.0, 4.0) << c.name << ": drawn radius " << drawnRadius << " px";
}

INSTANTIATE_TEST_SUITE_P(FromTheCentre, DragToTheDrawnRim,
                         testing::Values(RimCase{"right", 1, 0}, RimCase{"up", 0, -1}),
                         [](const testing::TestParamInfo<RimCase> &info) {
                           return std::string(info.param.name);
                         });

TEST_F(PanelHost, BallHeldStillAtTheReleaseRestsAndIsDrawnTurned) {
  const e2e::Image before = e2e::grab(panelWindow_);
  const Point b = ballCentre();
  dragAndHold(line(b, {b.x + 15, b.y - 10}));
  settle();
  const size_t after = lines().size();
  EXPECT_TRUE(comesToRest(after));
  EXPECT_EQ(count("rotation", after), 0u);

  const e2e::Image turned = e2e::grab(panelWindow_);
  ASSERT_EQ(turned.rgb.size(), before.rgb.size());
  int changed = 0;
  for (int y = margin; y < margin + controlSize; ++y)
    for (int x = margin; x < margin + controlSize; ++x)
      changed += before.at(x, y).b != turned.at(x, y).b ? 1 : 0;
  EXPECT_GT(changed, 100) << "the ball's pattern did not turn";
}

TEST_F(PanelHost, FlickKeepsTheBallTurningByTheSameStep) {
  flick();
  const size_t from = lines().size();
  ASSERT_TRUE(keepsTurning(from));
  // Undamped: every pass turns by the same angle about the same axis.
  std::vector<std::vector<float>> seen;
  for (const auto &l : lines())
    if (startsWith(l, "rotation")) seen.push_back(parseRotation(l));
  ASSERT_GE(seen.size(), 4u);
  const auto &a = seen[seen.size() - 3];
  const auto &b = seen[seen.size() - 2];
  const auto &c = seen[seen.size() - 1];
  // The spin is about screen y, so each matrix is a turn about y: m[5] stays 1.
  EXPECT_NEAR(c[5], 1.0, 1e-4);
  const double step1 = std::remainder(std::atan2(b[8], b[10]) - std::atan2(a[8], a[10]), 2 * M_PI);
  const double step2 = std::remainder(std::atan2(c[8], c[10]) - std::atan2(b[8], b[10]), 2 * M_PI);
  EXPECT_GT(step1, 0.0) << "turning right, as flicked";
  EXPECT_NEAR(step1, step2, 1e-4);
}

// A report of idle passes: "idle PASSES ms ELAPSED", and the panel's drawings before it.
struct IdleReport {
  size_t line;
  unsigned long passes;
  long elapsedMs;
  unsigned long panelDrawings;
};

std::vector<IdleReport> idleReports(const std::vector<std::string> &lines, size_t from) {
  std::vector<IdleReport> reports;
  unsigned long drawn = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    unsigned long passes = 0, value = 0;
    long ms = 0;
    if (std::sscanf(lines[i].c_str(), "panel drawn %lu", &value) == 1) drawn = value;
    if (i >= from && std::sscanf(lines[i].c_str(), "idle %lu ms %ld", &passes, &ms) == 2)
      reports.push_back({i, passes, ms, drawn});
  }
  return reports;
}

// The spin moves the live matrix on every idle pass, but the panel, whose every drawing
// costs a buffer swap, draws the ball at its own pace: successive drawings at least an
// interval apart.
TEST_F(PanelHost, SpinTurnsTheMatrixOnEveryPassAndDrawsTheBallAtItsOwnPace) {
  flick();
  ASSERT_TRUE(keepsTurning(lines().size()));
  const size_t from = lines().size();
  // Two reports at least 300 ms and 200 passes apart.
  std::vector<IdleReport> reports;
  ASSERT_TRUE(e2e::waitUntil([&] {
    reports = idleReports(lines(), from);
    return reports.size() >= 3 && reports.back().elapsedMs - reports.front().elapsedMs >= 300;
  }));
  const IdleReport &first = reports.front(), &last = reports.back();
  // One bounded count: the host goes on printing while the test reads.
  EXPECT_EQ(count("rotation", first.line, last.line), last.passes - first.passes)
      << "a pass left the matrix as it was";
  const long elapsedMs = last.elapsedMs - first.elapsedMs;
  const unsigned long drawings = last.panelDrawings - first.panelDrawings;
  EXPECT_GE(drawings, 1u) << "the spinning ball was not drawn in " << elapsedMs << " ms";
  EXPECT_LE(drawings, static_cast<unsigned long>(elapsedMs / ownMotionRedrawIntervalMs + 1))
      << "in " << elapsedMs << " ms and " << last.passes - first.passes << " passes";
}

// A damped spin ends by itself; its last steps are drawn all the same.
class DampedPanelHost : public PanelHost {
protected:
  DampedPanelHost() : PanelHost({"--spin", "0.95"}) {}
};

TEST_F(DampedPanelHost, BallIsDrawnAfterTheLastStepOfItsSpin) {
  const size_t before = lines().size();
  flick();
  ASSERT_TRUE(keepsTurning(before, 20));
  ASSERT_TRUE(comesToRest(before));
  const auto drawnAfterLastStep = [&] {
    const auto all = lines();
    size_t lastStep = 0;
    for (size_t i = before; i < all.size(); ++i)
      if (startsWith(all[i], "rotation")) lastStep = i;
    for (size_t i = lastStep + 1; i < all.size(); ++i)
      if (startsWith(all[i], "panel drawn")) return true;
    return false;
  };
  EXPECT_TRUE(e2e::waitUntil(drawnAfterLastStep)) << "the ball rests drawn behind its matrix";
}

struct Stopper {
  const char *name;
  enum { pressBackground, pressZoom, pressBall, tabKey } how;
};

void PrintTo(const Stopper &c, std::ostream *os) { *os << c.name; }

class SpinStop : public PanelHost, public testing::WithParamInterface<Stopper> {};

TEST_P(SpinStop, EndsTheSpin) {
  flick();
  ASSERT_TRUE(keepsTurning(lines().size()));
  switch (GetParam().how) {
    case Stopper::pressBackground:
      e2e::xdotool({"mousemove", str(panelBackground().x), str(panelBackground().y), "click", "1"});
      break;
    case Stopper::pressZoom:
      e2e::xdotool({"mousemove", str(zoomCentre().x), str(zoomCentre().y), "click", "1"});
      break;
    case Stopper::pressBall:
      e2e::xdotool({"mousemove", str(ballCentre().x), str(ballCentre().y), "click", "1"});
      break;
    case Stopper::tabKey:
      e2e::keyAt(panelBackground().x, panelBackground().y, "Tab");
      break;
  }
  settle();
  const size_t from = lines().size();
  EXPECT_TRUE(comesToRest(from));
  settle();
  EXPECT_EQ(count("rotation", from), 0u);
}

INSTANTIATE_TEST_SUITE_P(InThePanel, SpinStop,
                         testing::Values(Stopper{"leftPressOnBackground", Stopper::pressBackground},
                                         Stopper{"leftPressOnZoom", Stopper::pressZoom},
                                         Stopper{"leftPressOnBall", Stopper::pressBall},
                                         Stopper{"tabToZoom", Stopper::tabKey}),
                         [](const testing::TestParamInfo<Stopper> &info) {
                           return std::string(info.param.name);
                         });

TEST_F(PanelHost, PressInTheMainWindowOrRightPressInThePanelDoesNotStopTheSpin) {
  flick();
  ASSERT_TRUE(keepsTurning(lines().size()));
  e2e::xdotool({"mousemove", str(inMainWindow().x), str(inMainWindow().y), "click", "1"});
  ASSERT_TRUE(host_->waitForLine([](const std::string &l) { return startsWith(l, "mouse 0 1 "); }));
  EXPECT_TRUE(keepsTurning(lines().size())) << "after a click in the main window";
  e2e::xdotool({"mousemove", str(panelBackground().x), str(panelBackground().y), "click", "3"});
  settle();
  EXPECT_TRUE(keepsTurning(lines().size())) << "after a right click in the panel";
}

TEST_F(PanelHost, MainWindowEventsReachOnlyTheHostAndPanelEventsOnlyThePanel) {
  const Point m = inMainWindow();
  const size_t before = lines().size();
  e2e::xdotool({"mousemove", str(m.x), str(m.y), "click", "1"});
  e2e::keyAt(m.x, m.y, "a");
  settle();
  const std::string x = str(m.x - mainRect_.x), y = str(m.y - mainRect_.y);
  EXPECT_EQ(count("mouse 0 0 " + x + " " + y, before), 1u);
  EXPECT_EQ(count("mouse 0 1 " + x + " " + y, before), 1u);
  EXPECT_EQ(count("key 97 " + x + " " + y, before), 1u);
  EXPECT_EQ(count("rotation", before) + count("zoom", before), 0u);

  // Clicks, keys (Escape too) and moves in the panel never reach the host's callbacks.
  const Point p = panelBackground();
  const size_t inPanel = lines().size();
  e2e::xdotool({"mousemove", str(p.x), str(p.y), "click", "1", "click", "3", "mousemove",
                str(p.x + 10), str(p.y + 5)});
  e2e::keyAt(p.x, p.y, "a");
  e2e::keyAt(p.x, p.y, "Escape");
  settle();
  // Up to the settling move into the main window, the host heard nothing.
  const auto after = lines();
  const std::string settlingMove = "passive " + x + " " + y;
  for (size_t i = inPanel; i < after.size() && after[i] != settlingMove; ++i) {
    EXPECT_FALSE(startsWith(after[i], "mouse") || startsWith(after[i], "key") ||
                 startsWith(after[i], "motion") || startsWith(after[i], "passive"))
        << after[i];
  }
  EXPECT_TRUE(host_->running()) << "Escape in the panel ended the host";
}

struct SizeCase {
  int width, height;
};

void PrintTo(const SizeCase &c, std::ostream *os) { *os << c.width << " by " << c.height; }

class MainWindowResize : public PanelHost, public testing::WithParamInterface<SizeCase> {};

TEST_P(MainWindowResize, PanelKeepsItsPlaceAndWidth) {
  const SizeCase c = GetParam();
  ASSERT_TRUE(e2e::resize(main_, c.width, c.height));
  const std::string expected = "reshape " + str(c.width) + " " + str(c.height) + " viewport 0 " +
                               str(kPanelHeight) + " " + str(c.width) + " " +
                               str(std::max(c.height - kPanelHeight, 0));
  ASSERT_TRUE(host_->waitForLine([&](const std::string &l) { return l == expected; })) << expected;
  settle();
  const e2e::Rect mainNow = e2e::rootGeometry(main_);
  const e2e::Rect panelNow = e2e::rootGeometry(panelWindow_);
  EXPECT_EQ(panelNow.x - mainNow.x, 0);
  EXPECT_EQ(panelNow.y - mainNow.y, 500 - kPanelHeight);
  EXPECT_EQ(panelNow.width, 500);
  EXPECT_EQ(panelNow.height, kPanelHeight);
}

INSTANTIATE_TEST_SUITE_P(Sizes, MainWindowResize,
                         testing::Values(SizeCase{700, 600}, SizeCase{400, 300}, SizeCase{300, 60}),
                         [](const testing::TestParamInfo<SizeCase> &info) {
                           return std::to_string(info.param.width) + "by" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
