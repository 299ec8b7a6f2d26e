#include "worked_vertices.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "page_text.h"

namespace lighting {

namespace {

using pages::CapturedFrame;
using pages::FeedbackPolygon;
using pages::FeedbackVertex;

constexpr double pi = 3.14159265358979323846;
// Matching a feedback vertex to a hand one: GL transforms in single precision, and GLU gives
// the texture coordinates as the same floats.
constexpr double windowMatch = 0.01, depthMatch = 1e-5, texCoordMatch = 1e-6;
// The pixel's centre is up to 0.71 pixel away, and a slanted surface changes depth across it.
constexpr double visibleDepth = 2e-5;
constexpr double degenerateArea = 1e-9;  // a sphere's pole makes triangles that draw nothing
// Two shapes can put a vertex in one place with the same texture coordinates (the axes' bases
// at the origin); the reports then disagree, and such a vertex is not taken.
constexpr double ambiguousSpread = 1e-6;

// GLU keeps the angle's sine and cosine as floats, the last slice reusing the first's.
std::pair<float, float> sliceAngle(int slice, int slices) {
  const float angle = static_cast<float>(2 * pi * (slice == slices ? 0 : slice) / slices);
  return {static_cast<float>(std::sin(angle)), static_cast<float>(std::cos(angle))};
}

// x = r sin θ, y = r cos θ: slice 0 lies along +y. The side's normal leans towards the narrow
// end by the cone's slope.
QuadricVertex coneVertex(const scene::Cone &cone, int slice, int stack) {
  const float deltaRadius = static_cast<float>(cone.baseRadius - cone.topRadius);
  const float slant =
      std::sqrt(deltaRadius * deltaRadius + static_cast<float>(cone.height * cone.height));
  const float zNormal = deltaRadius / slant, xyNormal = static_cast<float>(cone.height) / slant;
  const auto [sine, cosine] = sliceAngle(slice, cone.slices);
  const float z = static_cast<float>(stack * cone.height / cone.stacks);
  const float radius =
      static_cast<float>(cone.baseRadius - deltaRadius * (static_cast<float>(stack) / cone.stacks));
  return {slice,
          stack,
          {radius * sine, radius * cosine, z},
          {static_cast<float>(xyNormal * sine), static_cast<float>(xyNormal * cosine), zNormal},
          1.0f - static_cast<float>(slice) / cone.slices,
          static_cast<float>(stack) / cone.stacks};
}

// φ runs from the +z pole (stack 0, φ = 0) to the −z pole (π); the point is
// r (sin φ sin θ, sin φ cos θ, cos φ) and, drawn inside out, the normal its opposite unit.
QuadricVertex insideSphereVertex(const scene::Sphere &sphere, int slice, int stack) {
  const auto [sine, cosine] = sliceAngle(slice, sphere.slices);
  const float phi = static_cast<float>(pi * stack / sphere.stacks);
  const bool pole = stack == 0 || stack == sphere.stacks;
  const float ringRadius = pole ? 0.0f : static_cast<float>(sphere.radius * std::sin(phi));
  const float z = static_cast<float>(sphere.radius * std::cos(phi));
  const float normalRing = -static_cast<float>(std::sin(phi));
  return {slice,
          stack,
          {ringRadius * sine, ringRadius * cosine, z},
          {sine * normalRing, cosine * normalRing, -static_cast<float>(std::cos(phi))},
          1.0f - static_cast<float>(slice) / sphere.slices,
          1.0f - static_cast<float>(stack) / sphere.stacks};
}

SceneShape coneShape(const char *name, const scene::Cone &cone, const float *colour, int texture,
                     const scene::Turn *turn = nullptr) {
  if (turn == nullptr) return {name, "", translation(0, 0, 0), nullptr, &cone, colour, texture};
  return {name,
          printed("glRotated(%g, %g, %g, %g)", turn->degrees, turn->x, turn->y, turn->z),
          rotation(turn->degrees, turn->x, turn->y, turn->z),
          nullptr,
          &cone,
          colour,
          texture};
}

// In the order the frame draws them. Without colour material the marker and the axes take the
// material in force, the cones' of the frame before.
std::vector<SceneShape> sceneShapes(const scene::Numbers &n) {
  using namespace scene;
  const auto coloured = [&](const float *colour) { return n.colourMaterial ? colour : nullptr; };
  return {{"the light's marker", printed("glTranslated(%g, %g, %g)", n.lightX, n.lightY, n.lightZ),
           translation(n.lightX, n.lightY, n.lightZ), &lightMarker, nullptr, coloured(markerColour),
           -1},
          coneShape("the X axis", axisCone, coloured(xAxisColour), -1, &alongXAxis),
          coneShape("the Y axis", axisCone, coloured(yAxisColour), -1, &alongYAxis),
          coneShape("the Z axis", axisCone, coloured(zAxisColour), -1),
          coneShape("the inner cone", n.innerCone, nullptr, 0),
          coneShape("the outer cone", n.outerCone, nullptr, 1)};
}

Vec3 windowOf(const CapturedFrame &frame, const Mat4 &modelView, const Vec3 &p) {
  const Vec3 ndc = point(frame.projection, point(modelView, p));
  const int *vp = frame.viewport;
  return {vp[0] + (ndc[0] + 1) * vp[2] / 2, vp[1] + (ndc[1] + 1) * vp[3] / 2, (ndc[2] + 1) / 2};
}

double largestDifference(const Vec4 &a, const Vec4 &b, int channels = 3) {
  double d = 0;
  for (int c = 0; c < channels; ++c) d = std::max(d, std::fabs(a[c] - b[c]));
  return d;
}

bool matches(const FeedbackVertex &v, const WorkedVertex &w) {
  return std::fabs(v.window[0] - w.window[0]) < windowMatch &&
         std::fabs(v.window[1] - w.window[1]) < windowMatch &&
         std::fabs(v.window[2] - w.window[2]) < depthMatch &&
         std::fabs(v.s - w.vertex.s) < texCoordMatch && std::fabs(v.t - w.vertex.t) < texCoordMatch;
}

// Every report of the vertex in the feedback; how many of them face back.
int findInFeedback(const CapturedFrame &frame, WorkedVertex &w) {
  int back = 0;
  for (const FeedbackPolygon &polygon : frame.polygons) {
    if (std::fabs(polygon.area) < degenerateArea) continue;  // no facing to speak of
    for (const FeedbackVertex &v : polygon.vertices)
      if (matches(v, w)) {
        w.feedback.push_back(v);
        back += polygon.backFacing ? 1 : 0;
      }
  }
  return back;
}

// Back from window depth: window z = (z_ndc + 1) / 2, z_ndc = −P[10] − P[14] / z_eye, w = −z_eye.
double clipW(const Mat4 &projection, double windowZ) {
  return projection[14] / (projection[10] + (2.0 * windowZ - 1.0));
}

// Nothing when no triangle around the vertex (one of its feedback reports) covers the centre.
std::optional<PixelModel> modelPixel(const CapturedFrame &frame, const WorkedVertex &w) {
  const double cx = w.pixelX + 0.5, cy = w.pixelY + 0.5;
  for (const FeedbackPolygon &polygon : frame.polygons) {
    const auto &v = polygon.vertices;
    const auto isThis = [&](const FeedbackVertex &corner) { return matches(corner, w); };
    if (polygon.backFacing != w.facesBack || v.size() != 3 ||
        std::none_of(v.begin(), v.end(), isThis))
      continue;
    const double x0 = v[0].window[0], y0 = v[0].window[1];
    const double x1 = v[1].window[0], y1 = v[1].window[1];
    const double x2 = v[2].window[0], y2 = v[2].window[1];
    const double d = (y1 - y2) * (x0 - x2) + (x2 - x1) * (y0 - y2);
    if (d == 0.0) continue;
    const double b0 = ((y1 - y2) * (cx - x2) + (x2 - x1) * (cy - y2)) / d;
    const double b1 = ((y2 - y0) * (cx - x2) + (x0 - x2) * (cy - y2)) / d;
    const double b[3] = {b0, b1, 1.0 - b0 - b1};  // barycentric, in the window
    if (b[0] < 0 || b[1] < 0 || b[2] < 0) continue;
    PixelModel m{};  // weighed by 1/w, not linearly across the window
    double sum = 0.0;
    for (int k = 0; k < 3; ++k) {
      m.weights[k] = b[k] / clipW(frame.projection, v[k].window[2]);
      sum += m.weights[k];
    }
    for (int k = 0; k < 3; ++k) {
      m.weights[k] /= sum;
      m.corners[k] = v[k].window;
      m.colour = m.colour + m.weights[k] * v[k].colour;
      m.s += m.weights[k] * v[k].s;
      m.t += m.weights[k] * v[k].t;
    }
    m.fragment = m.colour;
    if (w.sample) {
      m.filtered = sampleLinear(frame.textures[w.shape.texture], m.s, m.t).filtered;
      m.fragment = modulate(m.colour, m.filtered);
    }
    return m;
  }
  return std::nullopt;
}

// A light at infinity stands in the direction (x, y, z), which the model-view turns but does
// not move. One-sided lighting lights a back face as it lights the front.
void lightByHand(const CapturedFrame &frame, const scene::Numbers &n, const Mat4 &modelView,
                 bool backFacing, WorkedVertex &w) {
  w.material = frame.material;
  if (w.shape.colour != nullptr)  // colour material: ambient and diffuse follow glColor3fv
    w.material.ambient =
        w.material.diffuse = {w.shape.colour[0], w.shape.colour[1], w.shape.colour[2], 1.0};
  w.light = frame.light;
  w.light.atInfinity = n.lightW == 0.0f;
  const Vec4 eyeLight = transform(frame.view, {n.lightX, n.lightY, n.lightZ, n.lightW});
  w.light.eyePosition = w.light.atInfinity ? Vec3{eyeLight[0], eyeLight[1], eyeLight[2]}
                                           : point(frame.view, {n.lightX, n.lightY, n.lightZ});
  w.eye = {point(modelView, w.vertex.position), normalThrough(modelView, w.vertex.normal),
           backFacing && frame.twoSided};
  w.lit = light(w.eye, w.material, w.light, frame.modelAmbient, frame.localViewer);
  for (const FeedbackVertex &v : w.feedback) {
    w.glDifference = std::max(w.glDifference, largestDifference(w.lit.colour, v.colour, 4));
    w.ambiguous =
        w.ambiguous || largestDifference(w.feedback.front().colour, v.colour, 4) >= ambiguousSpread;
  }
  w.handPixel = w.lit.colour;
  if (w.shape.texture < 0) return;
  w.sample = sampleLinear(frame.textures[w.shape.texture], w.vertex.s, w.vertex.t);
  w.handPixel = modulate(w.lit.colour, w.sample->filtered);
}

void compareWithPixel(const CapturedFrame &frame, WorkedVertex &w) {
  const Vec3 pixel = frame.pixel(w.pixelX, w.pixelY);
  w.pixel = {pixel[0], pixel[1], pixel[2], 1.0};
  w.pixelDepth = frame.depthAt(w.pixelX, w.pixelY);
  w.visible = std::fabs(w.pixelDepth - w.window[2]) < visibleDepth;
  w.pixelDifference = largestDifference(w.handPixel, w.pixel);
  w.model = modelPixel(frame, w);
  if (!w.model) return;
  w.modelShift = largestDifference(w.handPixel, w.model->fragment);
  w.modelDifference = largestDifference(w.model->fragment, w.pixel);
  w.pixelTolerance = w.modelShift + rasterTolerance;
}

// Nothing when GL's feedback does not report the vertex, reports it in polygons of both
// facings (on a silhouette), or puts it outside the viewport.
std::optional<WorkedVertex> work(const CapturedFrame &frame, const scene::Numbers &n,
                                 const SceneShape &shape, int slice, int stack) {
  WorkedVertex w{};
  w.shape = shape;
  w.vertex = shape.sphere ? insideSphereVertex(*shape.sphere, slice, stack)
                          : coneVertex(*shape.cone, slice, stack);
  const Mat4 modelView = times(frame.view, shape.local);
  w.window = windowOf(frame, modelView, w.vertex.position);
  const int back = findInFeedback(frame, w);
  if (w.feedback.empty() || (back != 0 && back != static_cast<int>(w.feedback.size())))
    return std::nullopt;
  w.pixelX = static_cast<int>(std::floor(w.window[0]));
  w.pixelY = static_cast<int>(std::floor(w.window[1]));
  const int *vp = frame.viewport;
  if (w.pixelX < vp[0] || w.pixelY < vp[1] || w.pixelX >= vp[0] + vp[2] ||
      w.pixelY >= vp[1] + vp[3])
    return std::nullopt;
  w.facesBack = back != 0;
  lightByHand(frame, n, modelView, w.facesBack, w);
  compareWithPixel(frame, w);
  return w;
}

// Of the vertices that fit, the one with the highest score, told by what the page shows it for.
// The run stops when none fits, since the page would lack a vertex it promises.
WorkedVertex best(const std::vector<WorkedVertex> &all, const char *heading, const std::string &why,
                  const std::function<bool(const WorkedVertex &)> &fits,
                  const std::function<double(const WorkedVertex &)> &score) {
  const WorkedVertex *found = nullptr;
  for (const WorkedVertex &w : all)
    if (fits(w) && !w.ambiguous && (found == nullptr || score(w) > score(*found))) found = &w;
  if (found == nullptr) pages::fail(std::string("the frame has no vertex for \"") + heading + "\"");
  WorkedVertex chosen = *found;
  chosen.heading = heading;
  chosen.why = why;
  return chosen;
}

bool isAxis(const WorkedVertex &w) { return w.shape.cone != nullptr && w.shape.texture < 0; }
bool inView(const WorkedVertex &w) { return w.visible && w.model; }
bool axisInView(const WorkedVertex &w) { return isAxis(w) && inView(w); }
bool hiddenAxis(const WorkedVertex &w) { return isAxis(w) && !w.visible; }
double nDotL(const WorkedVertex &w) { return w.lit.nDotL; }

// At rest no axis vertex is in view, and the page says why.
std::string noAxisInView(const std::vector<WorkedVertex> &all) {
  const bool tips = std::any_of(all.begin(), all.end(), [](const WorkedVertex &w) {
    return isAxis(w) && w.vertex.stack == w.shape.cone->stacks;
  });
  return "No vertex of an axis is in view at rest: the textured cones, which stand on the origin, "
         "hide all " +
         std::to_string(std::count_if(all.begin(), all.end(), isAxis)) +
         " that GL's feedback reports" +
         (tips ? ""
               : ", the axes' bases; their tips lie outside the view and reach the feedback only "
                 "as the "
                 "points where the axes' triangles are clipped at the window's edge") +
         ". So this is the hidden vertex with the most specular.";
}

}  // namespace

std::vector<WorkedVertex> workEveryVertex(const CapturedFrame &frame, const scene::Numbers &n) {
  std::vector<WorkedVertex> found;
  for (const SceneShape &shape : sceneShapes(n)) {
    const int slices = shape.sphere ? shape.sphere->slices : shape.cone->slices;
    const int stacks = shape.sphere ? shape.sphere->stacks : shape.cone->stacks;
    for (int stack = 0; stack <= stacks; ++stack)
      for (int slice = 0; slice <= slices; ++slice)
        if (auto w = work(frame, n, shape, slice, stack)) found.push_back(*w);
  }
  return found;
}

std::vector<WorkedVertex> chooseWorkedVertices(const CapturedFrame &frame,
                                               const scene::Numbers &n) {
  const std::vector<WorkedVertex> all = workEveryVertex(frame, n);
  const Vec3 light = windowOf(frame, frame.view, {n.lightX, n.lightY, n.lightZ});
  const bool axisSeen = std::any_of(all.begin(), all.end(), axisInView);
  return {
      best(
          all, "The outer cone's outside, facing the light",
          "Of the outer cone's vertices that the eye sees, the one whose normal points most nearly "
          "at the light "
          "(the largest N·L).",
          [](const WorkedVertex &w) {
            return w.shape.texture == 1 && !w.eye.backFacing && inView(w);
          },
          nDotL),
      best(
          all, "Inside a cone, seen through its open end: a back face",
          "Of the cones' vertices that the eye sees on back faces, the one that two-sided lighting "
          "lights most "
          "(the largest N·L once the normal is turned round).",
          [](const WorkedVertex &w) {
            return w.shape.texture >= 0 && w.eye.backFacing && inView(w) && w.lit.nDotL > 0;
          },
          nDotL),
      best(
          all, "The light's marker: colour material, normals pointing inwards",
          "Of the marker's vertices that the eye sees, the one nearest the middle of the marker on "
          "the screen.",
          [](const WorkedVertex &w) { return w.shape.sphere != nullptr && inView(w); },
          [&](const WorkedVertex &w) {
            return -std::hypot(w.window[0] - light[0], w.window[1] - light[1]);
          }),
      best(all, "An axis cone, with the previous frame's specular",
           axisSeen ? "Of the axes' vertices that the eye sees, the one with the most specular."
                    : noAxisInView(all),
           axisSeen ? axisInView : hiddenAxis,
           [](const WorkedVertex &w) { return w.lit.specularFactor; }),
  };
}

}  // namespace lighting
