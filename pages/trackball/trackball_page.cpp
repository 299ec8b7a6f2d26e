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
#include <filesystem>
#include <optional>

#include "app/shared_state.h"
#include "app/window_handlers.h"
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
  e2e::Image panel;  // before the press
  Disc disc;
  std::vector<int> firsts, lasts;  // the sphere's pixels across and down the middle
  std::vector<Floats> afterEvent, afterPass;
  std::vector<e2e::Image> scenes;  // after each move and after the last pass
};

int passesRun = 0;

// GLUI's idle handler calls this after the ball's idle step; it lets GLUT make no more passes.
void onePass() {
  idle();
  glutIdleFunc(nullptr);
  ++passesRun;
}

Floats heldRotation() {
  Floats f;
  std::copy(viewRotation, viewRotation + 16, f.begin());
  return f;
}

// The sphere as the panel draws it: the first and the last pixel that differ from the well's
// flat grey along `count` pixels from (x, y) by (dx, dy).
std::pair<int, int> sphereExtent(const e2e::Image &panel, int x, int y, int dx, int dy, int count,
                                 e2e::Image::Pixel well) {
  int first = -1, last = -1;
  for (int k = 0; k < count; ++k)
    if (pictures::pixelsDiffer(panel.at(x + k * dx, y + k * dy), well, 6,
                               pictures::Measure::largestChannel))
      (first < 0 ? first : last) = k, last = k;
  if (first < 0) fail("the panel's picture shows no ball");
  return {first, last};
}

// Across the row and down the column through the middle of the ball's square (as high as it is
// wide), inside its bevel; the disc's edges are those of the pixels at either end.
void measureDisc(Capture &c) {
  const e2e::Rect &ball = c.viewer->controls.ball;
  const int inset = 3, count = ball.width - 2 * inset, middle = ball.width / 2;
  const e2e::Image::Pixel well = c.panel.at(ball.x + inset, ball.y + inset);
  const auto [x0, x1] = sphereExtent(c.panel, ball.x + inset, ball.y + middle, 1, 0, count, well);
  const auto [y0, y1] = sphereExtent(c.panel, ball.x + middle, ball.y + inset, 0, 1, count, well);
  c.firsts = {ball.x + inset + x0, ball.y + inset + y0};
  c.lasts = {ball.x + inset + x1, ball.y + inset + y1};
  if (x1 - x0 != y1 - y0) fail("the ball on the panel's picture is not round");
  c.disc = {(c.firsts[0] + c.lasts[0] + 1) / 2.0, (c.firsts[1] + c.lasts[1] + 1) / 2.0,
            (x1 - x0 + 1) / 2.0};
}

int pointerX(const Disc &d, int event) {
  return static_cast<int>(std::lround(d.centreX)) + drag[std::min(event, moves)][0];
}
int pointerY(const Disc &d, int event) {
  return static_cast<int>(std::lround(d.centreY)) + drag[std::min(event, moves)][1];
}

// Event 0 is the press, the last the release, the others moves; xdotool has sent it to the
// server when it returns, and the sync has it in GLUT's queue, which the loop empties next.
void sendEvent(const Capture &c, int event) {
  const e2e::Rect &panel = c.viewer->panelRect;
  const std::string x = str(panel.x + pointerX(c.disc, event)),
                    y = str(panel.y + pointerY(c.disc, event));
  const bool sent = event == 0       ? e2e::xdotool({"mousemove", x, y, "mousedown", "1"})
                    : event <= moves ? e2e::xdotool({"mousemove", x, y})
                                     : e2e::xdotool({"mouseup", "1"});
  if (!sent) fail("xdotool could not send event " + str(event) + " of the drag");
  XSync(glXGetCurrentDisplay(), False);
}

// One step of the capture every tick of the maker's timer: each event or pass is sent in one
// and read in a later one, once the viewer has handled it.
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
    (next <= events ? c.afterEvent : c.afterPass).push_back(heldRotation());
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

// Fixed decimals; a value that rounds to zero prints without a sign.
std::string num(double v, int decimals = 6) {
  const std::string text = printed("%.*f", decimals, v);
  const bool negativeZero = text[0] == '-' && text.find_first_not_of("0.", 1) == std::string::npos;
  return negativeZero ? text.substr(1) : text;
}

std::string vec(const Vec3 &v) {
  return "(" + num(v[0]) + ", " + num(v[1]) + ", " + num(v[2]) + ")";
}

std::string quat(const Quaternion &q) {
  return "(" + num(q.w) + ", " + num(q.x) + ", " + num(q.y) + ", " + num(q.z) + ")";
}

double largestDifference(const Mat4 &hand, const Floats &viewer) {
  double d = 0.0;
  for (int k = 0; k < 16; ++k) d = std::max(d, std::fabs(hand[k] - viewer[k]));
  return d;
}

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
  const e2e::Image part = pictures::crop(c.panel, ox, oy, 2 * around, 2 * around);
  e2e::Image image{part.width * zoom, part.height * zoom, {}};
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const e2e::Image::Pixel p = part.at(x / zoom, y / zoom);
      image.rgb.insert(image.rgb.end(), {p.r, p.g, p.b});
    }
  const auto paint = [&image](int x, int y, uint8_t grey) {
    if (x >= 0 && y >= 0 && x < image.width && y < image.height)
      std::fill_n(image.rgb.begin() + 3 * (static_cast<size_t>(y) * image.width + x), 3, grey);
  };
  const double cx = zoom * (d.centreX - ox), cy = zoom * (d.centreY - oy), r = zoom * d.radius;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const double off = std::fabs(std::hypot(x - cx, y - cy) - r);
      if (off <= 1.5) paint(x, y, off <= 0.5 ? 255 : 0);
    }
  std::vector<std::pair<int, int>> marks;
  for (const WorkedPoint &p : points) {
    const int px = zoom * (p.pointerX - ox), py = zoom * (p.pointerY - oy);
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        paint(px + dx, py + dy, std::abs(dx) < 2 && std::abs(dy) < 2 ? 255 : 0);
    marks.emplace_back(std::lround(cx + r * p.lifted[0]), std::lround(cy - r * p.lifted[1]));
  }
  return markedPicture(image, marks, 0);
}

struct Worked {
  std::vector<WorkedPoint> points;  // the press's, then each move's
  std::vector<WorkedStep> steps, passes;
};

Worked workedDrag(const Capture &c) {
  Worked w;
  Quaternion q;
  for (int event = 0; event <= moves; ++event) {
    w.points.push_back(workedPoint(c.disc, pointerX(c.disc, event), pointerY(c.disc, event)));
    if (event == 0) continue;
    w.steps.push_back(workedStep(q, w.points[event - 1].lifted, w.points[event].lifted));
    q = w.steps.back().rotation;
  }
  for (int pass = 0; pass < spinPasses; ++pass) {
    w.passes.push_back(repeatedStep(w.steps.back(), q));
    q = w.passes.back().rotation;
  }
  return w;
}

// A section's text without its line break, to stand inside a sentence.
std::string inlined(const std::string &section) { return section.substr(0, section.size() - 1); }

// The page, section by section; `ok` turns false where a hand matrix and the viewer's part.
class PageWriter {
public:
  PageWriter(const PageText &text, const Capture &c, const Worked &w) : text_(text), c_(c), w_(w) {}

  std::string page() {
    std::string out = introduction();
    out += pressed();
    Quaternion before;
    for (int k = 1; k <= moves; ++k) {
      out += moved(k, before);
      before = w_.steps[k - 1].rotation;
    }
    out += released();
    out += spin();
    return out + text_("why", {{"moves", str(moves)}}) + text_("summary") + summary_;
  }
  bool ok() const { return ok_; }

private:
  std::string introduction() {
    const e2e::Rect &ball = c_.viewer->controls.ball, &panel = c_.viewer->panelRect;
    const Disc &d = c_.disc;
    return text_("intro", {{"moves", str(moves)}, {"agreement", num(agreement)}}) +
           text_("disc", {{"square", str(ball.width)},
                          {"square_x", str(ball.x)},
                          {"square_y", str(ball.y)},
                          {"panel_width", str(panel.width)},
                          {"panel_height", str(panel.height)},
                          {"first_x", str(c_.firsts[0])},
                          {"last_x", str(c_.lasts[0])},
                          {"first_y", str(c_.firsts[1])},
                          {"last_y", str(c_.lasts[1])},
                          {"radius", num(d.radius, 1)},
                          {"cx", num(d.centreX, 1)},
                          {"cy", num(d.centreY, 1)},
                          {"zoom", str(zoom)},
                          {"moves", str(moves)}});
  }

  Values point(const WorkedPoint &p, int number) {
    Values v = {{"number", str(number)},
                {"previous", str(number - 1)},
                {"px", str(p.pointerX)},
                {"py", str(p.pointerY)},
                {"x", num(p.x)},
                {"y", num(p.y)},
                {"squared", num(p.squared)},
                {"distance", num(std::sqrt(p.squared))},
                {"lifted", vec(p.lifted)},
                {"moves", str(moves)}};
    v["where"] = inlined(text_(p.squared <= 1.0 ? "inside" : "outside", v));
    return v;
  }

  std::string compared(const Mat4 &hand, const Floats &viewer, const std::string &what) {
    const double d = largestDifference(hand, viewer);
    if (d > agreement) {
      std::fprintf(stderr, "page-maker: %s: viewRotation differs from the hand figures by %g\n",
                   what.c_str(), d);
      ok_ = false;
    }
    return difference(d);
  }

  void row(const std::string &event, const std::string &pointer, const std::string &lifted,
           const std::string &step, const std::string &d) {
    summary_ += text_("summary-row", {{"event", event},
                                      {"pointer", pointer},
                                      {"lifted", lifted},
                                      {"step", step},
                                      {"difference", d}});
  }

  std::string pressed() {
    const WorkedPoint &p = w_.points[0];
    const Floats &viewer = c_.afterEvent[0];
    Values v = point(p, 0);
    v["matrices"] = matrices(rotationColumns({}), viewer);
    v["difference"] = compared(rotationColumns({}), viewer, "the press");
    row("press", "(" + v["px"] + ", " + v["py"] + ")", v["lifted"], "—", v["difference"]);
    return text_("press", v);
  }

  std::string moved(int k, const Quaternion &before) {
    const WorkedStep &s = w_.steps[k - 1];
    Values v = point(w_.points[k], k);
    v["cosine"] = num(s.cosine);
    v["sine"] = num(s.sine);
    v["degrees"] = degrees(s.angle);
    v["radians"] = num(s.angle);
    v["axis"] = vec(s.axis);
    v["step"] = quat(s.step);
    v["before"] = quat(before);
    v["rotation"] = quat(s.rotation);
    v["matrices"] = matrices(s.matrix, c_.afterEvent[k]);
    v["difference"] = compared(s.matrix, c_.afterEvent[k], "move " + str(k));
    row("move " + str(k), "(" + v["px"] + ", " + v["py"] + ")", v["lifted"], v["step"],
        v["difference"]);
    return text_("move", v);
  }

  std::string released() {
    const WorkedStep &last = w_.steps.back();
    const Floats &viewer = c_.afterEvent[moves + 1];
    const std::string d = compared(last.matrix, viewer, "the release");
    const WorkedPoint &p = w_.points.back();
    row("release", "(" + str(p.pointerX) + ", " + str(p.pointerY) + ")", "—", "—", d);
    return text_(
        "release",
        {{"moves", str(moves)}, {"matrices", matrices(last.matrix, viewer)}, {"difference", d}});
  }

  std::string spin() {
    const WorkedStep &last = w_.steps.back();
    std::string out = text_("spin", {{"moves", str(moves)},
                                     {"step", quat(last.step)},
                                     {"degrees", degrees(last.angle)},
                                     {"axis", vec(last.axis)},
                                     {"passes", str(spinPasses)}});
    for (int k = 0; k < spinPasses; ++k) {
      const WorkedStep &pass = w_.passes[k];
      const std::string what = "pass " + str(k + 1);
      const std::string d = compared(pass.matrix, c_.afterPass[k], what);
      out += text_("pass", {{"number", str(k + 1)},
                            {"moves", str(moves)},
                            {"rotation", quat(pass.rotation)},
                            {"matrices", matrices(pass.matrix, c_.afterPass[k])},
                            {"difference", d}});
      row(what, "—", "—", "s" + str(moves) + " again", d);
    }
    return out + text_("spin-picture", {{"passes", str(spinPasses)}});
  }

  const PageText &text_;
  const Capture &c_;
  const Worked &w_;
  std::string summary_;
  bool ok_ = true;
};

void writePictures(const std::string &folder, const Capture &c, const Worked &w) {
  std::filesystem::create_directories(folder);
  std::vector<std::pair<e2e::Image, std::string>> pictures = {{ballPicture(c, w.points), "ball"}};
  for (int k = 0; k < moves; ++k) pictures.emplace_back(c.scenes[k], "move-" + str(k + 1));
  pictures.emplace_back(c.scenes.back(), "spin-" + str(spinPasses));
  for (const auto &[image, name] : pictures)
    if (!pictures::writePng(image, folder + "/" + name + ".png"))
      fail("could not write " + folder + "/" + name + ".png");
}

}  // namespace

void makeTrackballPage(const std::string &out) {
  runViewer([out] {
    static Capture capture;
    if (!captureStep(capture)) return;
    const PageText text("trackball");
    const Worked worked = workedDrag(capture);
    PageWriter writer(text, capture, worked);
    const std::string page = writer.page();
    writePictures(out + "/trackball", capture, worked);
    writePage(out + "/trackball.md", page);
    std::exit(writer.ok() ? 0 : 1);
  });
}

}  // namespace pages
