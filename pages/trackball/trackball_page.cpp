// The trackball page: one drag of the ball made with real pointer events, one event at a time,
// with the 16 floats of viewRotation read after each and set beside the hand figures
// (worked_drag.cpp), then the spin's idle passes, which the maker lets GLUT run one at a time.
// Fails when a hand figure differs from the viewer's float by more than the page allows.
#include <GL/freeglut.h>
#include <GL/glui.h>
#include <GL/glx.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/shared_state.h"
#include "app/window_handlers.h"
#include "page_figures.h"
#include "page_text.h"
#include "picture_comparison.h"
#include "viewer_capture.h"
#include "viewer_windows.h"
#include "worked_drag.h"

namespace pages {

namespace {

using e2e::str;
using Floats = std::array<float, 16>;

// The drag in pixels from the disc's centre, x right and y down as the panel's window counts
// them: the press, then each move, the last outside the disc. The release follows the last.
constexpr int drag[][2] = {{-14, 8}, {-6, 4}, {4, -1}, {13, -7}, {27, -14}};
constexpr int moves = static_cast<int>(std::size(drag)) - 1;
constexpr int events = moves + 2;  // with the press and the release
constexpr int spinPasses = 3;
constexpr double agreement = 1e-6;    // between a hand figure and the viewer's float
constexpr int zoom = 6, around = 32;  // the ball's picture: enlarged, pixels about the centre

struct Capture {
  std::optional<e2e::ViewerWindows> viewer;
  e2e::Image panel;        // before the press
  int across[2], down[2];  // the sphere's first and last pixel along the square's middle
  Disc disc;
  std::vector<Floats> held;        // viewRotation after each event, then after each pass
  std::vector<e2e::Image> scenes;  // after each move and after the last pass
};

int passesRun = 0;

// GLUI's idle handler calls this after the ball's idle step; it lets GLUT make no more passes.
void onePass() {
  idle();
  glutIdleFunc(nullptr);
  ++passesRun;
}

// The first and the last of `count` pixels from (x, y) by (dx, dy) that differ from `well`.
void sphereExtent(const Capture &c, int x, int y, int dx, int dy, int count, e2e::Image::Pixel well,
                  int extent[2]) {
  extent[0] = -1;
  for (int k = 0; k < count; ++k, x += dx, y += dy)
    if (pictures::pixelsDiffer(c.panel.at(x, y), well, 6, pictures::Measure::largestChannel)) {
      if (extent[0] < 0) extent[0] = dx * x + dy * y;
      extent[1] = dx * x + dy * y;
    }
  if (extent[0] < 0) fail("the panel's picture shows no ball");
}

// The sphere as the panel draws it, across the row and down the column through the middle of
// the ball's square (as high as it is wide), inside its bevel, against the flat grey of the
// well in the corner; the disc's edges are those of the pixels at either end.
void measureDisc(Capture &c) {
  const e2e::Rect &ball = c.viewer->controls.ball;
  const int bevel = 2, count = ball.width - 2 * bevel, middle = ball.width / 2;
  const e2e::Image::Pixel well = c.panel.at(ball.x + bevel, ball.y + bevel);
  sphereExtent(c, ball.x + bevel, ball.y + middle, 1, 0, count, well, c.across);
  sphereExtent(c, ball.x + middle, ball.y + bevel, 0, 1, count, well, c.down);
  const int width = c.across[1] - c.across[0] + 1;
  if (c.down[1] - c.down[0] + 1 != width) fail("the ball on the panel's picture is not round");
  c.disc = {(c.across[0] + c.across[1] + 1) / 2.0, (c.down[0] + c.down[1] + 1) / 2.0, width / 2.0};
}

// In the panel's window: event 0 is the press, the last the release, the others moves.
std::pair<int, int> pointer(const Disc &d, int event) {
  const int *offset = drag[std::min(event, moves)];
  return {static_cast<int>(std::lround(d.centreX)) + offset[0],
          static_cast<int>(std::lround(d.centreY)) + offset[1]};
}

// xdotool has sent the event to the server when it returns, and the sync has it in GLUT's
// queue, which the loop empties before it next calls the maker.
void sendEvent(const Capture &c, int event) {
  const auto [x, y] = pointer(c.disc, event);
  const std::string rootX = str(c.viewer->panelRect.x + x), rootY = str(c.viewer->panelRect.y + y);
  const bool sent = event == 0       ? e2e::xdotool({"mousemove", rootX, rootY, "mousedown", "1"})
                    : event <= moves ? e2e::xdotool({"mousemove", rootX, rootY})
                                     : e2e::xdotool({"mouseup", "1"});
  if (!sent) fail("xdotool could not send event " + str(event) + " of the drag");
  XSync(glXGetCurrentDisplay(), False);
}

// One step of the capture every tick of the maker's timer: each event or pass is set off in one
// and read in a later one, once the viewer has handled it; true when all are read.
bool captureStep(Capture &c) {
  static int next = 0;  // events, then passes
  static bool waiting = false;
  static e2e::Clock::time_point since = e2e::Clock::now();
  const bool late = e2e::Clock::now() - since > e2e::kWaitBound;
  if (!c.viewer) {
    if (aspectRatio != 0.0f) c.viewer = e2e::waitForViewer(viewerTitle, e2e::Millis(0));
    if (!c.viewer && late) fail("the panel did not show its two controls in time");
    if (!c.viewer) return false;
    glutIdleFunc(nullptr);  // GLUI's idle handler runs only when the maker lets it
    c.panel = e2e::panelPicture(*c.viewer);
    measureDisc(c);
  } else if (waiting) {
    const bool handled = next <= events ? XEventsQueued(glXGetCurrentDisplay(), QueuedAlready) == 0
                                        : passesRun == next - events;
    if (!handled && late) fail("the viewer did not handle event or pass " + str(next) + " in time");
    if (!handled) return false;
    c.held.emplace_back();
    std::copy(viewRotation, viewRotation + 16, c.held.back().begin());
    if ((next > 1 && next <= moves + 1) || next == events + spinPasses)
      c.scenes.push_back(captureFrame().picture);
    waiting = false;
  } else if (next < events) {
    sendEvent(c, next++);
    waiting = true;
  } else if (next < events + spinPasses) {
    GLUI_Master.set_glutIdleFunc(onePass);
    ++next;
    waiting = true;
  } else {
    return true;
  }
  since = e2e::Clock::now();
  return false;
}

std::string quat(const Quaternion &q) { return vec(Vec4{q.w, q.x, q.y, q.z}); }

std::string degrees(double radians) { return num(radians * 180.0 / 3.14159265358979323846, 4); }

std::string difference(double d) { return d == 0.0 ? "0" : printed("%.1e", d); }

// The hand matrix and the viewer's, row by row side by side, for a fenced block.
std::string matrices(const Mat4 &hand, const Floats &viewer) {
  std::string out = printed("%-47s%s\n", "by hand", "viewRotation in the running viewer");
  for (int row = 0; row < 4; ++row) {
    std::string line = "|";
    for (int column = 0; column < 4; ++column)
      line += printed("%10s", num(hand[column * 4 + row]).c_str());
    line += " |    |";
    for (int column = 0; column < 4; ++column)
      line += printed("%10s", num(viewer[column * 4 + row]).c_str());
    out += line + " |" + (row < 3 ? "\n" : "");
  }
  return out;
}

// The ball enlarged, the disc's outline on it, a dot at each pointer position and the point it
// lifts to marked, seen from the front, as the lighting page marks its vertices.
e2e::Image ballPicture(const Capture &c, const std::vector<WorkedPoint> &points) {
  const Disc &d = c.disc;
  const int ox = std::max(0, static_cast<int>(std::lround(d.centreX)) - around),
            oy = std::max(0, static_cast<int>(std::lround(d.centreY)) - around);
  e2e::Image image = enlarged(pictures::crop(c.panel, ox, oy, 2 * around, 2 * around), zoom);
  const double cx = zoom * (d.centreX - ox), cy = zoom * (d.centreY - oy), r = zoom * d.radius;
  circle(image, cx, cy, r);
  std::vector<std::pair<int, int>> marks;
  for (const WorkedPoint &p : points) {
    dot(image, zoom * (p.pointerX - ox), zoom * (p.pointerY - oy));
    marks.emplace_back(std::lround(cx + r * p.lifted[0]), std::lround(cy - r * p.lifted[1]));
  }
  return markedPicture(image, marks, 0);
}

struct Worked {
  std::vector<WorkedPoint> points;    // the press's, then each move's
  std::vector<WorkedStep> steps;      // each move's
  std::vector<Quaternion> rotations;  // after each event, then after each pass
};

Worked workedDrag(const Disc &disc) {
  Worked w;
  Quaternion q;
  for (int event = 0; event < events + spinPasses; ++event) {
    if (event <= moves) {
      const auto [x, y] = pointer(disc, event);
      w.points.push_back(workedPoint(disc, x, y));
    }
    if (event > 0 && event <= moves)
      w.steps.push_back(workedStep(w.points[event - 1].lifted, w.points[event].lifted));
    if (event > 0 && event != moves + 1) q = turnedOn(q, w.steps.back().step);
    w.rotations.push_back(q);
  }
  return w;
}

Values pointValues(const PageText &text, const WorkedPoint &p) {
  Values v = {{"px", str(p.pointerX)},
              {"py", str(p.pointerY)},
              {"x", num(p.x)},
              {"y", num(p.y)},
              {"squared", num(p.squared)},
              {"distance", num(std::sqrt(p.squared))},
              {"lifted", vec(p.lifted)}};
  v["where"] = inlined(text(p.squared <= 1.0 ? "inside" : "outside", v));
  return v;
}

Values stepValues(const WorkedStep &s) {
  return {{"cosine", num(s.cosine)}, {"sine", num(s.sine)}, {"degrees", degrees(s.angle)},
          {"radians", num(s.angle)}, {"axis", vec(s.axis)}, {"step", quat(s.step)}};
}

std::string introduction(const PageText &text, const Capture &c) {
  const e2e::Rect &ball = c.viewer->controls.ball, &panel = c.viewer->panelRect;
  return text("intro", {{"moves", str(moves)}, {"agreement", num(agreement)}}) +
         text("disc", {{"square", str(ball.width)},
                       {"square_x", str(ball.x)},
                       {"square_y", str(ball.y)},
                       {"panel_width", str(panel.width)},
                       {"panel_height", str(panel.height)},
                       {"first_x", str(c.across[0])},
                       {"last_x", str(c.across[1])},
                       {"first_y", str(c.down[0])},
                       {"last_y", str(c.down[1])},
                       {"radius", num(c.disc.radius, 1)},
                       {"cx", num(c.disc.centreX, 1)},
                       {"cy", num(c.disc.centreY, 1)},
                       {"zoom", str(zoom)},
                       {"moves", str(moves)}});
}

// Event or pass `i`: its name, as the page's section and the summary call it.
struct Entry {
  int i;
  bool move = i > 0 && i <= moves, release = i == moves + 1, pass = i > moves + 1;
  std::string section = i == 0 ? "press" : move ? "move" : pass ? "pass" : "release";
  std::string number = str(pass ? i - moves - 1 : i);
  std::string name = section + (i == 0 || release ? "" : " " + number);
};

// What the sections of an event or a pass show, but its matrices.
Values entryValues(const PageText &text, const Worked &w, const Entry &e) {
  Values v = e.i <= moves ? pointValues(text, w.points[e.i]) : Values{};
  if (e.move || e.release) v.merge(stepValues(w.steps[std::min(e.i, moves) - 1]));
  v.insert({{"number", e.number},
            {"previous", str(e.i - 1)},
            {"moves", str(moves)},
            {"passes", str(spinPasses)},
            {"before", quat(w.rotations[std::max(e.i - 1, 0)])},
            {"rotation", quat(w.rotations[e.i])}});
  return v;
}

std::string summaryRow(const PageText &text, const Worked &w, const Entry &e, Values &v) {
  const WorkedPoint &at = w.points[std::min(e.i, moves)];  // where the pointer is
  const std::string step = e.move ? v["step"] : e.pass ? "s" + str(moves) + " again" : "—";
  return text("summary-row",
              {{"event", e.name},
               {"pointer", e.pass ? "—" : "(" + str(at.pointerX) + ", " + str(at.pointerY) + ")"},
               {"lifted", v.count("lifted") ? v["lifted"] : "—"},
               {"step", step},
               {"difference", v["difference"]}});
}

// Every event's and pass's section, its hand matrix beside the viewer's, and the summary's row;
// `ok` turns false where they part by more than the page allows.
std::string writtenPage(const PageText &text, const Capture &c, const Worked &w, bool &ok) {
  std::string out = introduction(text, c), rows;
  for (int i = 0; i < events + spinPasses; ++i) {
    const Entry e{i};
    const Mat4 hand = rotationColumns(w.rotations[i]);
    const double d = largestDifference(hand, c.held[i]);
    ok = within(d, agreement, e.name + ": viewRotation differs from the hand figures") && ok;
    Values v = entryValues(text, w, e);
    v.insert({{"matrices", matrices(hand, c.held[i])}, {"difference", difference(d)}});
    out += text(e.section, v) + (e.release ? text("spin", v) : "");
    rows += summaryRow(text, w, e, v);
  }
  return out + text("spin-picture", {{"passes", str(spinPasses)}}) +
         text("why", {{"moves", str(moves)}}) + text("summary") + rows;
}

void writePictures(const std::string &folder, const Capture &c, const Worked &w) {
  std::vector<std::pair<e2e::Image, std::string>> pictures = {{ballPicture(c, w.points), "ball"}};
  for (int k = 0; k < moves; ++k) pictures.emplace_back(c.scenes[k], "move-" + str(k + 1));
  pictures.emplace_back(c.scenes.back(), "spin-" + str(spinPasses));
  for (const auto &[image, name] : pictures) writePicture(folder + "/" + name + ".png", image);
}

}  // namespace

void makeTrackballPage(const std::string &out) {
  runViewer([out] {
    static Capture capture;
    if (!captureStep(capture)) return;
    const Worked worked = workedDrag(capture.disc);
    bool ok = true;
    const std::string page = writtenPage(PageText("trackball"), capture, worked, ok);
    writePictures(out + "/trackball", capture, worked);
    writePage(out + "/trackball.md", page);
    std::exit(ok ? 0 : 1);
  });
}

}  // namespace pages
