// The projection page: the lighting page's first vertex taken by hand from the scene to its
// window position and depth, from the scene's own numbers, beside GL's feedback for it and the
// depth buffer at its pixel; the depth buffer's precision, worked and measured; the frustum
// seen from outside. Fails when a hand figure is further from GL's than the page allows.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "app/shared_state.h"
#include "lighting/worked_vertices.h"
#include "outside_view.h"
#include "page_figures.h"
#include "page_text.h"
#include "scene/scene_constants.h"

namespace pages {

namespace {

using e2e::str;
using lighting::WorkedVertex;

// What the page holds the hand figures to.
constexpr double windowTolerance = 1e-3, depthTolerance = 1e-6, matrixTolerance = 1e-6;
// In the buffer's steps: the depth interpolated from GL's own corners, one for storing it; the
// depth of a square worked from the scene's numbers alone, one more for GL's single precision.
constexpr int stepTolerance = 1, probeTolerance = 2;
// Each near distance gives a row of probes, but precision() names just the first two and prints
// tables for those alone; a third entry needs changes there too.
constexpr double tableDistances[] = {1, 10, 25, 50}, tableNears[] = {0.1, 1};
constexpr double probeDistance = 25, probeGap = 0.1;  // the two points along a line of sight

bool ok = true;  // false once a figure is further from GL's than the page allows

// within stands first in the && so that a later figure's message is still printed after one has
// failed; no later success sets `ok` back to true.
void check(double by, double bound, const std::string &what) { ok = within(by, bound, what) && ok; }

// As a term of a sum or product: in parentheses when negative.
std::string term(double v) { return v < 0 ? "(" + num(v) + ")" : num(v); }

// The width follows from the height and the window's shape, so aspectRatio must be set by a
// reshape first. Left is minus right and bottom minus top, which makes m[8] and m[9] of
// frustumMatrix zero.
Frustum viewerFrustum() {
  const double halfWidth = scene::frustumHalfHeight * aspectRatio;
  return {-halfWidth,       halfWidth,      -scene::frustumHalfHeight, scene::frustumHalfHeight,
          scene::nearPlane, scene::farPlane};
}

// The matrix glFrustum multiplies in.
Mat4 frustumMatrix(const Frustum &f) {
  // Column-major as GL keeps it: row r of column c is m[4 * c + r]. So m[11] is the last row of
  // the z column, and its -1 makes the clip w equal to -ze, the distance ahead of the eye.
  Mat4 m{};
  m[0] = 2 * f.near / (f.right - f.left);
  m[5] = 2 * f.near / (f.top - f.bottom);
  m[8] = (f.right + f.left) / (f.right - f.left);
  m[9] = (f.top + f.bottom) / (f.top - f.bottom);
  m[10] = -(f.far + f.near) / (f.far - f.near);
  m[11] = -1;
  m[14] = -2 * f.far * f.near / (f.far - f.near);
  return m;
}

// One step of the model-view matrix: the words and the call the page quotes for it, beside the
// matrix worked from the same numbers.
struct Factor {
  std::string name, call;
  Mat4 matrix;
};

// In the frame's order, the first outermost: the last meets the vertex first.
std::vector<Factor> modelViewFactors() {
  const auto turn = [](const char *name, const scene::Turn &t) {
    return Factor{name, printed("glRotated(%g, %g, %g, %g)", t.degrees, t.x, t.y, t.z),
                  lighting::rotation(t.degrees, t.x, t.y, t.z)};
  };
  // viewRotation goes to glMultMatrixf, so it is column-major already and is copied without
  // transposing, its floats widened to doubles.
  Mat4 ball{};
  std::copy(viewRotation, viewRotation + 16, ball.begin());
  const float *o = sceneOffset;
  // The order of this list is the order of multiplication and must stay the frame's own, or the
  // product no longer matches GL's matrix. The third offset changes sign in both the quoted call
  // and the matrix.
  return {{"the eye distance", printed("glTranslated(0, 0, %g)", -scene::eyeDistance),
           lighting::translation(0, 0, -scene::eyeDistance)},
          {"the Zoom offset", printed("glTranslatef(%g, %g, %g)", o[0], o[1], -o[2]),
           lighting::translation(o[0], o[1], -o[2])},
          turn("the tilt", scene::viewTilt),
          turn("the turn", scene::viewTurn),
          {"the ball's rotation", "glMultMatrixf(viewRotation)", ball}};
}

// With w = 1 the translations take effect; with w = 0 they would leave the point where it is.
Vec4 homogeneous(const Vec3 &p) { return {p[0], p[1], p[2], 1}; }

// Takes the vertex through the factors one at a time for the page to show, leaves the result in
// `eye` for eyeToClip, and separately multiplies the factors together to compare with GL's matrix.
std::string sceneToEye(const PageText &text, const CapturedFrame &frame, const Vec3 &p, Vec4 &eye) {
  const std::vector<Factor> factors = modelViewFactors();
  std::string steps;
  // A translation by nothing is the identity, the neutral start for the product.
  Mat4 product = lighting::translation(0, 0, 0);
  eye = homogeneous(p);
  // Backwards, because in A · B · p the matrix B meets p first; each step's "after" is the next
  // one's "before".
  for (auto f = factors.rbegin(); f != factors.rend(); ++f) {
    const Vec4 before = eye;
    eye = lighting::transform(f->matrix, eye);
    steps += text("factor", {{"name", f->name},
                             {"call", f->call},
                             {"matrix", matrixRows(f->matrix)},
                             {"before", vec(before)},
                             {"after", vec(eye)}});
  }
  // Forwards, each factor multiplied in on the right as GL's matrix calls do.
  for (const Factor &f : factors) product = lighting::times(product, f.matrix);
  const double fromGl = largestDifference(product, frame.view);
  // This holds the product to GL's matrix; the vertex's own position is held to the feedback
  // later, in againstFeedback.
  check(fromGl, matrixTolerance, "the hand model-view matrix differs from GL's");
  return text("model-view", {{"factors", steps},
                             {"product", matrixRows(product)},
                             {"gl_difference", bound(fromGl, matrixTolerance)},
                             {"eye", vec(eye)},
                             {"ze_distance", num(-eye[2])}});
}

// Rebuilds the projection from the scene's numbers instead of taking GL's, so that the comparison
// means something, and leaves the clip coordinates in `clip` for clipToWindow.
std::string eyeToClip(const PageText &text, const CapturedFrame &frame, const Vec4 &eye,
                      Vec4 &clip) {
  const Frustum f = viewerFrustum();
  const Mat4 p = frustumMatrix(f);
  clip = lighting::transform(p, eye);
  const double fromGl = largestDifference(p, frame.projection);
  check(fromGl, matrixTolerance, "the hand projection matrix differs from GL's");
  // Clipping keeps a point whose x, y and z each lie between -w and w, the ends included. The
  // verdict is only printed: a vertex outside does not fail the page.
  const auto test = [&](int k) {
    const bool inside = -clip[3] <= clip[k] && clip[k] <= clip[3];
    return num(-clip[3]) + " ≤ " + num(clip[k]) + " ≤ " + num(clip[3]) +
           (inside ? ": inside" : ": outside");
  };
  // In the order of the keys merged in below, which name row and then column: p02 is row 0 of
  // column 2, so p[8], and p23 is p[14].
  const double entries[] = {p[0], p[8], p[5], p[9], p[10], p[14]};
  Values v = {{"height", num(scene::frustumHalfHeight, 2)},
              {"aspect", num(aspectRatio)},
              {"vp_w", str(frame.viewport[2])},
              {"vp_h", str(frame.viewport[3])},
              {"r", num(f.right)},
              {"l", num(f.left)},
              {"t", num(f.top, 2)},
              {"b", num(f.bottom, 2)},
              {"n", num(f.near, 1)},
              {"f", num(f.far, 1)},
              {"matrix", matrixRows(p)},
              {"gl_difference", bound(fromGl, matrixTolerance)},
              {"xe_f", term(eye[0])},
              {"ye_f", term(eye[1])},
              {"ze_f", term(eye[2])},
              {"p23_f", term(p[14])},
              {"clip", vec(clip)},
              {"x_test", test(0)},
              {"y_test", test(1)},
              {"z_test", test(2)}};
  // merge leaves a key that is already there as it was, so a figure added under a name used above
  // would be silently ignored.
  v.merge(figures({"p00", "p02", "p11", "p12", "p22", "p23"}, entries));
  v.merge(figures({"xe", "ye", "ze"}, eye.data()));
  v.merge(figures({"xc", "yc", "zc", "wc"}, clip.data()));
  return text("projection", v);
}

// Divides by w and then stretches the range from -1 to 1 over the viewport and the depth range:
// with depths from 0 to 1, a zn of 0.5 becomes 0.75. clip[3] must not be zero, which it would be
// for a point level with the eye.
std::string clipToWindow(const PageText &text, const CapturedFrame &frame, const Vec4 &clip,
                         Vec3 &window) {
  const DepthRange &range = frame.depthRange;
  const Vec3 ndc = {clip[0] / clip[3], clip[1] / clip[3], clip[2] / clip[3]};
  const int *vp = frame.viewport;
  window = {vp[0] + (ndc[0] + 1) * vp[2] / 2, vp[1] + (ndc[1] + 1) * vp[3] / 2,
            range.near + (ndc[2] + 1) * (range.far - range.near) / 2};
  const Mat4 p = frustumMatrix(viewerFrustum());
  // Since zc = p[10] · ze + p[14] and w = -ze, zn is -p[10] + p[14] / w. Both entries are negative
  // when the far plane lies beyond the near one, so the formula is printed with their signs
  // turned.
  return text("window", {{"ndc", vec(ndc)},
                         {"z_from_w", num(-p[10]) + " − " + num(-p[14]) + " / w"},
                         {"xn", num(ndc[0])},
                         {"yn", num(ndc[1])},
                         {"zn", num(ndc[2])},
                         {"vp_x", str(vp[0])},
                         {"vp_y", str(vp[1])},
                         {"vp_w", str(vp[2])},
                         {"vp_h", str(vp[3])},
                         {"dn", num(range.near, 1)},
                         {"df", num(range.far, 1)},
                         {"xw", num(window[0], 4)},
                         {"yw", num(window[1], 4)},
                         {"zw", num(window[2], 8)}});
}

// GL works a depth out in single precision: a float's 24 significant bits are all that a depth
// between 0.5 and 1 has, however many bits the buffer keeps.
constexpr int floatBits = std::numeric_limits<float>::digits;

// The steps from depth 0 to 1 as the page counts them: the buffer's, or 2^24 where a float's
// are coarser.
double stepsToOne(int bits) {
  // 16777215 steps for 24 bits, where the largest integer stands for depth 1; 16777216 for 32
  // bits.
  return bits <= floatBits ? std::ldexp(1.0, bits) - 1 : std::ldexp(1.0, floatBits);
}

// A depth the buffer holds, in the page's steps, which the page says are whole.
double storedSteps(uint32_t raw, int bits) {
  // A 32-bit value is divided by 2^8, so a raw 512 counts as 2 steps, while a raw 513 gives 2.0039
  // and fails the check below.
  const double steps =
      bits <= floatBits ? raw : std::ldexp(static_cast<double>(raw), floatBits - bits);
  // The bound is zero, so only exact whole numbers pass. Up to 24 bits the raw integer always
  // does.
  check(std::fabs(steps - std::round(steps)), 0.0, "a stored depth lies between two steps");
  return steps;
}

std::string stepsNote(const PageText &text, int bits) {
  if (bits <= floatBits)
    return text("steps-fixed",
                {{"bits", str(bits)}, {"step", printed("%.4g", 1 / stepsToOne(bits))}});
  // For 32 bits the ratio is 256 and 8 bits are idle.
  return text("steps-float", {{"bits", str(bits)},
                              {"float_bits", str(floatBits)},
                              {"step", printed("%.4g", 1 / stepsToOne(bits))},
                              {"ratio", printed("%.0f", std::ldexp(1.0, bits - floatBits))},
                              {"idle", str(bits - floatBits)}});
}

// The triangle's corners and their weights at the pixel's centre, and whether it is the vertex's.
Values cornerValues(const CoveringTriangle &t, const Vec3 &window) {
  Values v;
  bool ofVertex = false;  // a corner within a hundredth of a pixel of the vertex is the vertex
  // Only x and y are compared, so a corner at the vertex's place in the window counts whatever its
  // depth.
  for (int k = 0; k < 3; ++k) {
    const Vec3 &c = t.corners[k];
    v["c" + str(k)] = num(c[0], 3) + ", " + num(c[1], 3) + ", " + num(c[2]);
    v["b" + str(k)] = num(t.weights[k], 4);
    ofVertex = ofVertex || std::hypot(c[0] - window[0], c[1] - window[1]) < 0.01;
  }
  v["whose"] =
      ofVertex ? "one of the vertex's own triangles" : "not one of the vertex's own triangles";
  return v;
}

// Compares the buffer with the nearest triangle's depth at the pixel's centre, not with the
// vertex's own depth: a pixel stores the depth at its centre, and on a sloping surface that
// differs from the depth at the vertex.
Values storedDepth(const CapturedFrame &frame, const Vec3 &window) {
  const int bits = frame.depthBits;
  const double scale = stepsToOne(bits);
  // Pixel 200 covers x from 200 up to 201, so a vertex at 200.7 belongs to it and is compared at
  // 200.5.
  const int px = static_cast<int>(std::floor(window[0])),
            py = static_cast<int>(std::floor(window[1]));
  const double cx = px + 0.5, cy = py + 0.5;
  const std::optional<CoveringTriangle> t = frame.nearestAt(cx, cy);
  if (!t) fail("no triangle of the feedback covers the vertex's pixel");
  // This draws the frame afresh before reading, so it does not matter what was drawn since the
  // capture.
  const uint32_t raw = frameDepthSteps(px, py, bits);
  const double stored = storedSteps(raw, bits), off = std::fabs(stored - t->depth * scale);
  check(off, stepTolerance,
        "the depth buffer differs from the depth interpolated by hand, in steps,");
  // stored_depth divides the raw integer by the buffer's own largest value, while the figures in
  // steps use the page's scale; the two part above 24 bits. vertex_off is shown but held to no
  // tolerance, as the vertex may lie up to 0.71 of a pixel from the centre.
  Values v = {{"bits", str(bits)},
              {"zw", num(window[2], 8)},
              {"zw_steps", num(window[2] * scale, 2)},
              {"px", str(px)},
              {"py", str(py)},
              {"cx", num(cx, 1)},
              {"cy", num(cy, 1)},
              {"distance", num(std::hypot(cx - window[0], cy - window[1]), 3)},
              {"zc", num(t->depth, 8)},
              {"zc_steps", num(t->depth * scale, 2)},
              {"raw", str(raw)},
              {"stored", printed("%.0f", stored)},
              {"stored_depth", num(raw / (std::ldexp(1.0, bits) - 1), 8)},
              {"off", num(off, 2)},
              {"vertex_off", num(std::fabs(stored - window[2] * scale), 2)},
              {"tolerance", str(stepTolerance)}};
  v.merge(cornerValues(*t, window));
  return v;
}

// Takes the worst difference over all of GL's reports of the vertex but quotes the first, so the
// feedback must hold at least one.
Values againstFeedback(const WorkedVertex &w, const Vec3 &window) {
  double dx = 0, dy = 0, dz = 0;
  for (const FeedbackVertex &v : w.feedback) {
    dx = std::max(dx, std::fabs(v.window[0] - window[0]));
    dy = std::max(dy, std::fabs(v.window[1] - window[1]));
    dz = std::max(dz, std::fabs(v.window[2] - window[2]));
  }
  check(std::max(dx, dy), windowTolerance, "the hand window position differs from GL's feedback");
  check(dz, depthTolerance, "the hand window depth differs from GL's feedback");
  const Vec3 &gl = w.feedback.front().window;
  return {{"count", str(w.feedback.size())},
          {"xw", num(window[0], 4)},
          {"yw", num(window[1], 4)},
          {"zw", num(window[2], 8)},
          {"gl_x", num(gl[0], 3)},
          {"gl_y", num(gl[1], 3)},
          {"gl_z", num(gl[2])},
          {"dx", bound(dx, windowTolerance)},
          {"dy", bound(dy, windowTolerance)},
          {"dz", bound(dz, depthTolerance)}};
}

// Window depth at `distance` ahead of the eye, and its rate per scene unit there.
double windowDepth(double n, double f, double distance, const DepthRange &r) {
  // Gives r.near at distance n and r.far at distance f, but not evenly between: with n = 1, f =
  // 100 and depths from 0 to 1, distance 2 is already at 0.505. The distance must not be zero.
  return r.near + (r.far - r.near) * f * (distance - n) / ((f - n) * distance);
}
double depthPerUnit(double n, double f, double distance, const DepthRange &r) {
  // The derivative of windowDepth by distance; it falls with the square, so twice as far away a
  // unit gets a quarter of the steps.
  return (r.far - r.near) * f * n / ((f - n) * distance * distance);
}

// `near` is the table's own and need not be the viewer's; the far plane, depth range and bits are
// the viewer's.
std::string precisionTable(const PageText &text, double near, const CapturedFrame &frame) {
  const DepthRange &range = frame.depthRange;
  const int bits = frame.depthBits;
  std::string rows;
  for (double d : tableDistances) {
    const double rate = depthPerUnit(near, scene::farPlane, d, range);
    // span turns the rate over: the scene units that one step covers at this distance, about the
    // least gap the buffer can tell apart there.
    rows += text("precision-row", {{"d", num(d, 0)},
                                   {"z", num(windowDepth(near, scene::farPlane, d, range))},
                                   {"rate", printed("%.4g", rate)},
                                   {"steps", printed("%.4g", rate * stepsToOne(bits))},
                                   {"span", printed("%.3g", 1 / (rate * stepsToOne(bits)))}});
  }
  return text("precision-table", {{"n", num(near, 1)}, {"rows", rows}});
}

// Two squares facing the eye along the line of sight through the viewport's middle pixel.
std::string probes(const PageText &text, const CapturedFrame &frame) {
  const DepthRange &range = frame.depthRange;
  const int bits = frame.depthBits;
  // The choice of pixel does not affect the depth, since a square facing the eye has one depth all
  // over.
  const int x = frame.viewport[0] + frame.viewport[2] / 2,
            y = frame.viewport[1] + frame.viewport[3] / 2;
  std::string rows;
  for (double n : tableNears) {
    const Frustum v = viewerFrustum();
    // Scaling the near plane's edges along with its distance keeps left / near and the others as
    // they were: a near plane ten times closer is also ten times smaller. The far plane stays.
    const double k = n / v.near;  // the frame's angles of view
    const Frustum f = {v.left * k, v.right * k, v.bottom * k, v.top * k, n, v.far};
    Values row = {{"n", num(n, 1)}};
    double hand[2], buffer[2];
    for (int p = 0; p < 2; ++p) {
      hand[p] = windowDepth(n, f.far, probeDistance + p * probeGap, range) * stepsToOne(bits);
      // Each call clears the frame and draws its square alone, so the two depths cannot hide one
      // another.
      buffer[p] = storedSteps(squareDepthSteps(f, probeDistance + p * probeGap, x, y, bits), bits);
      check(std::fabs(buffer[p] - hand[p]), probeTolerance,
            "a square's stored depth differs from the hand one, in steps,");
      row["hand" + str(p)] = num(hand[p], 2);
      row["buffer" + str(p)] = printed("%.0f", buffer[p]);
    }
    row["hand_gap"] = num(hand[1] - hand[0], 2);
    // Each square may be off by probeTolerance, so this gap may differ from the hand one by up to
    // twice that.
    row["buffer_gap"] = printed("%.0f", buffer[1] - buffer[0]);
    // The rate at the nearer square times the gap, a straight line where hand_gap follows the
    // curve. It comes out slightly larger, by 25.1 / 25 or 0.4 %, because the rate falls on the
    // way to the farther square.
    row["table"] =
        num(depthPerUnit(n, f.far, probeDistance, range) * stepsToOne(bits) * probeGap, 2);
    rows += text("probe-row", row);
  }
  return text("probes", {{"d", num(probeDistance, 0)},
                         {"d1", num(probeDistance + probeGap, 1)},
                         {"gap", num(probeGap, 1)},
                         {"x", str(x)},
                         {"y", str(y)},
                         {"n0", num(tableNears[0], 1)},
                         {"n1", num(tableNears[1], 1)},
                         {"rows", rows},
                         {"tolerance", str(probeTolerance)}});
}

std::string precision(const PageText &text, const CapturedFrame &frame) {
  return text("precision", {{"f", num(scene::farPlane, 0)},
                            {"n0", num(tableNears[0], 1)},
                            {"n1", num(tableNears[1], 1)}}) +
         precisionTable(text, tableNears[0], frame) + precisionTable(text, tableNears[1], frame) +
         probes(text, frame);
}

}  // namespace

// Works inside the running viewer, whose state and GL context the steps need. A figure beyond its
// tolerance only clears `ok`, so the page is still written for reading before the exit with status
// 1; fail() ends the run at once.
void makeProjectionPage(const std::string &out) {
  runViewer([out] {
    if (aspectRatio == 0.0f)
      return;  // before GLUT's first reshape the viewport is not the viewer's
    const PageText text("projection");
    const CapturedFrame frame = captureFrame();
    const WorkedVertex w = lighting::chooseWorkedVertices(frame).front();
    Vec4 eye, clip;
    Vec3 window;
    // The link needs the number in the lighting page's heading: anchor drops the full stop and
    // turns the space into a hyphen, giving "1-" before the words.
    std::string page = text("intro", {{"heading", w.heading},
                                      {"anchor", anchor("1. " + w.heading)},
                                      {"why", w.why},
                                      {"slice", str(w.vertex.slice)},
                                      {"stack", str(w.vertex.stack)},
                                      {"position", vec(w.vertex.position)}});
    // These three calls must keep their order: each fills the coordinates that the next one reads,
    // and eye, clip and window hold nothing before that.
    page += sceneToEye(text, frame, w.vertex.position, eye);
    page += eyeToClip(text, frame, eye, clip);
    page += clipToWindow(text, frame, clip, window);
    Values stored = storedDepth(frame, window);
    page +=
        text("stored", stored) + stepsNote(text, frame.depthBits) + text("interpolated", stored);
    // Both sets have a "zw"; merge keeps the one from storedDepth, which is the same number
    // printed the same way.
    stored.merge(againstFeedback(w, window));
    page += text("compare", stored) + precision(text, frame);
    writePicture(out + "/projection/outside.png",
                 outsideView(frame, viewerFrustum(), {eye[0], eye[1], eye[2]}));
    // 90 / 0.45, so the page says 200.
    page += text("outside", {{"closer", printed("%.0f", outsideDistance / insetDistance)}});
    writePage(out + "/projection.md", page);
    std::exit(ok ? 0 : 1);
  });
}

}  // namespace pages
