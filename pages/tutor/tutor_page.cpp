// The tutor's page: its scene drawn by the tutor's own live scene inside the maker, each change
// of the table made through the tutor's own cells in the order the tutor's tests make them, and
// after each the check that fits it, by hand against GL's feedback and the frame's pixel.
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/shared_state.h"
#include "calls.h"
#include "lighting/worked_vertices.h"
#include "live_scene.h"
#include "page_text.h"
#include "picture_comparison.h"
#include "viewer_capture.h"

namespace pages {

namespace {

using lighting::WorkedVertex;

constexpr double glTolerance = 0.0001;
constexpr double windowTolerance = 0.01;  // pixels: GL projects in single precision

enum class Kind { lighting, texture, geometry };

// How a person makes the change in the pane: on the cell whose meaning starts with `cell`, a
// drag of `pixels` (one step a pixel), or a press for 0.
struct Move {
  const char *cell;
  int pixels;
};

struct Change {
  const char *what;
  std::vector<Move> moves;
  Kind kind;
  const char *picture;  // its file in docs/tutor/, or nullptr
  // The vertex it is checked at, of those GL's feedback reports.
  std::function<bool(const WorkedVertex &)> fits;
};

bool inView(const WorkedVertex &w) { return w.visible && w.model && !w.ambiguous; }
bool cone(const WorkedVertex &w) { return w.shape.texture >= 0 && inView(w); }
bool outerFront(const WorkedVertex &w) { return w.shape.texture == 1 && !w.facesBack && inView(w); }
bool coneInside(const WorkedVertex &w) { return w.shape.texture >= 0 && w.facesBack && inView(w); }
bool marker(const WorkedVertex &w) { return w.shape.sphere != nullptr && inView(w); }

const std::vector<Change> &changes() {
  static const std::vector<Change> table = {
      {"shininess 128 → 8",
       {{"The cones' shininess", -120}},
       Kind::lighting,
       "shininess-8.png",
       cone},
      {"w 1 → 0 (a light at infinity)",
       {{"w: 1", -1}},
       Kind::lighting,
       "light-at-infinity.png",
       cone},
      {"constant attenuation 0 → 1",
       {{"The light divided by constant + linear d + quadratic d^2: constant", 20}},
       Kind::lighting,
       nullptr,
       cone},
      {"linear attenuation 1 → 0",
       {{"The light divided by constant + linear d + quadratic d^2: linear", -20}},
       Kind::lighting,
       nullptr,
       cone},
      {"the light's diffuse 6 → 1",
       {{"Light 0's diffuse, before attenuation, red", -50},
        {"Light 0's diffuse, before attenuation, green", -50},
        {"Light 0's diffuse, before attenuation, blue", -50}},
       Kind::lighting,
       nullptr,
       cone},
      {"local viewer on", {{"Local viewer", 0}}, Kind::lighting, nullptr, cone},
      {"two-sided lighting off", {{"Two-sided lighting", -1}}, Kind::lighting, nullptr, coneInside},
      {"colour material off", {{"Colour material", 0}}, Kind::lighting, nullptr, marker},
      {"texture environment decal", {{"How a texel", 0}}, Kind::texture, "decal.png", outerFront},
      {"eye distance 25 → 40", {{"The eye's distance", 30}}, Kind::geometry, nullptr, outerFront},
      {"frustum half height 0.04 → 0.06",
       {{"glFrustum's top", 20}},
       Kind::geometry,
       nullptr,
       outerFront},
      {"the cones' slices 11 → 3",
       {{"The cones' slices", -8}},
       Kind::geometry,
       "slices-3.png",
       outerFront},
  };
  return table;
}

const tutor::Cell &cellNamed(const std::string &meaning) {
  for (const tutor::Cell &c : tutor::calls().cells)
    if (c.meaning.rfind(meaning, 0) == 0) return c;
  fail("no cell of the tutor means \"" + meaning + "\"");
}

// As the pane takes a press or a drag.
void make(const Move &move) {
  const tutor::Cell &c = cellNamed(move.cell);
  c.change(move.pixels == 0 ? c.get() + 1 : c.get() + move.pixels * c.step);
}

double largest(const lighting::Vec3 &a, const lighting::Vec3 &b) {
  return std::max({std::fabs(a[0] - b[0]), std::fabs(a[1] - b[1]), std::fabs(a[2] - b[2])});
}
lighting::Vec3 rgbOf(const lighting::Vec4 &c) { return {c[0], c[1], c[2]}; }

// A saturated colour hides what the change did to the equation's terms.
bool unclamped(const WorkedVertex &w) {
  return w.lit.sum[0] <= 1.0 && w.lit.sum[1] <= 1.0 && w.lit.sum[2] <= 1.0;
}

bool better(const WorkedVertex &w, const WorkedVertex &than) {
  if (unclamped(w) != unclamped(than)) return unclamped(w);
  return w.lit.nDotL > than.lit.nDotL;
}

// How far modulate would put the pixel from decal's texel: where the lit colour is white the
// two agree, and the pixel cannot tell which was used.
double decalShows(const WorkedVertex &w) {
  const lighting::Vec3 texel = w.sample->filtered;
  return largest(texel, rgbOf(lighting::modulate(w.lit.colour, texel)));
}

// Of the vertices that fit, an unclamped one facing the light most, or for decal the one that
// tells it from modulate best; the run stops when none fits.
WorkedVertex chosen(const CapturedFrame &frame, const Change &change) {
  const WorkedVertex *found = nullptr;
  const std::vector<WorkedVertex> all = lighting::workEveryVertex(frame, tutor::live.numbers);
  const auto preferred = [&](const WorkedVertex &w) {
    if (change.kind == Kind::texture) return decalShows(w) > decalShows(*found);
    return better(w, *found);
  };
  for (const WorkedVertex &w : all)
    if (change.fits(w) && (found == nullptr || preferred(w))) found = &w;
  if (found == nullptr) fail(std::string("no vertex to check \"") + change.what + "\" at");
  return *found;
}

std::string vertexName(const WorkedVertex &w) {
  return w.shape.name + printed(", slice %d, stack %d", w.vertex.slice, w.vertex.stack);
}
std::string rgb(const lighting::Vec4 &c) { return printed("(%.4f, %.4f, %.4f)", c[0], c[1], c[2]); }
std::string rgb3(const lighting::Vec3 &c) {
  return printed("(%.4f, %.4f, %.4f)", c[0], c[1], c[2]);
}

bool within(const Change &change, double by, double bound, const char *what) {
  if (by <= bound) return true;
  std::fprintf(stderr, "page-maker: %s: %s by %g, more than %g\n", change.what, what, by, bound);
  return false;
}

// The hand colour against GL's and the pixel against the hand colour, as the lighting page holds
// its vertices.
std::string lightingRow(const PageText &text, const Change &change, const WorkedVertex &w,
                        bool &ok) {
  ok = within(change, w.glDifference, glTolerance, "the hand colour differs from GL's") && ok;
  ok = within(change, w.pixelDifference, w.pixelTolerance,
              "the pixel differs from the hand colour") &&
       ok;
  return text("lighting-row", {{"change", change.what},
                               {"vertex", vertexName(w)},
                               {"sum", rgb(w.lit.sum)},
                               {"hand", rgb(w.lit.colour)},
                               {"gl", rgb(w.feedback.front().colour)},
                               {"difference", printed("%.6f", w.glDifference)},
                               {"pixel_difference", printed("%.4f", w.pixelDifference)},
                               {"tolerance", printed("%.4f", w.pixelTolerance)}});
}

// Under decal an RGB texel takes the lit colour's place: the pixel is the texel filtered at the
// vertex, give or take what the filter gives at the pixel's centre instead.
std::string textureRow(const PageText &text, const Change &change, const WorkedVertex &w,
                       bool &ok) {
  const lighting::Vec3 texel = w.sample->filtered, pixel = rgbOf(w.pixel);
  const double by = largest(texel, pixel);
  const double tolerance = largest(texel, w.model->filtered) + lighting::rasterTolerance;
  ok = within(change, by, tolerance, "the pixel differs from the texel") && ok;
  return text("texture-row", {{"change", change.what},
                              {"vertex", vertexName(w)},
                              {"st", printed("(%.4f, %.4f)", w.vertex.s, w.vertex.t)},
                              {"lit", rgb(w.lit.colour)},
                              {"modulated", rgb(lighting::modulate(w.lit.colour, texel))},
                              {"texel", rgb3(texel)},
                              {"pixel", rgb3(pixel)},
                              {"difference", printed("%.4f", by)},
                              {"tolerance", printed("%.4f", tolerance)}});
}

// gluProject of the vertex through the frame's matrices against GL's feedback, and the picture
// changed with the vertex drawn at its pixel.
std::string geometryRow(const PageText &text, const Change &change, const CapturedFrame &frame,
                        const WorkedVertex &w, bool changed, bool &ok) {
  const lighting::Mat4 modelView = lighting::times(frame.view, w.shape.local);
  double x = 0, y = 0, z = 0;
  const lighting::Vec3 &p = w.vertex.position;
  gluProject(p[0], p[1], p[2], modelView.data(), frame.projection.data(), frame.viewport, &x, &y,
             &z);
  const lighting::Vec3 &gl = w.feedback.front().window;
  const double by = std::max(std::fabs(x - gl[0]), std::fabs(y - gl[1]));
  ok = within(change, by, windowTolerance, "gluProject differs from GL's feedback") && ok;
  ok = within(change, changed ? 0 : 1, 0, "the picture did not change") && ok;
  return text("geometry-row", {{"change", change.what},
                               {"vertex", vertexName(w)},
                               {"glu", printed("(%.3f, %.3f)", x, y)},
                               {"gl", printed("(%.3f, %.3f)", gl[0], gl[1])},
                               {"difference", printed("%.5f", by)},
                               {"pixel", printed("(%d, %d)", w.pixelX, w.pixelY)}});
}

void writePicture(const e2e::Image &picture, const std::string &path) {
  if (!pictures::writePng(picture, path)) fail("could not write " + path);
}

}  // namespace

void makeTutorPage(const std::string &out) {
  frameDisplay = tutor::display;
  tutor::reset();
  runViewer([out] {
    if (aspectRatio == 0.0f)
      return;  // before GLUT's first reshape the viewport is not the viewer's
    const PageText text("tutor");
    std::filesystem::create_directories(out + "/tutor");
    CapturedFrame frame = captureFrame();
    writePicture(frame.picture, out + "/tutor/default.png");
    std::string pictured, lightingRows, textureRows, geometryRows;
    bool ok = true;
    for (const Change &change : changes()) {
      for (const Move &move : change.moves) make(move);
      const e2e::Image before = frame.picture;
      frame = captureFrame();
      const WorkedVertex w = chosen(frame, change);
      if (change.kind == Kind::lighting) lightingRows += lightingRow(text, change, w, ok);
      if (change.kind == Kind::texture) textureRows += textureRow(text, change, w, ok);
      if (change.kind == Kind::geometry)
        geometryRows += geometryRow(text, change, frame, w, frame.picture.rgb != before.rgb, ok);
      if (change.picture == nullptr) continue;
      writePicture(frame.picture, out + "/tutor/" + change.picture);
      pictured += text("picture", {{"change", change.what}, {"file", change.picture}});
    }
    writePage(out + "/tutor.md", text("introduction") + pictured + text("lighting") + lightingRows +
                                     text("texture") + textureRows + text("geometry") +
                                     geometryRows);
    std::exit(ok ? 0 : 1);
  });
}

}  // namespace pages
