#include "worked_vertices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace lighting {

namespace {

// Where GLU puts a quadric's vertices.

constexpr double pi = 3.14159265358979323846;

// GLU keeps the angle's sine and cosine as floats, the last slice reusing the first's.
struct SliceAngle {
  float sine, cosine;
};

SliceAngle sliceAngle(int slice, int slices) {
  const int wrapped = slice == slices ? 0 : slice;
  const float angle = static_cast<float>(2 * pi * wrapped / slices);
  return {static_cast<float>(std::sin(angle)), static_cast<float>(std::cos(angle))};
}

// Slice 0 .. cone.slices (the last repeats the first's place, with s = 0), stack 0 .. stacks.
// x = r sin θ, y = r cos θ: slice 0 lies along +y. The side's normal leans towards the narrow
// end by the cone's slope.
QuadricVertex coneVertex(const scene::Cone &cone, int slice, int stack) {
  const float deltaRadius = static_cast<float>(cone.baseRadius - cone.topRadius);
  const float slant = std::sqrt(deltaRadius * deltaRadius +
                                static_cast<float>(cone.height * cone.height));
  const float zNormal = deltaRadius / slant;
  const float xyNormal = static_cast<float>(cone.height) / slant;
  const SliceAngle a = sliceAngle(slice, cone.slices);
  const float z = static_cast<float>(stack * cone.height / cone.stacks);
  const float radius = static_cast<float>(
      cone.baseRadius - deltaRadius * (static_cast<float>(stack) / cone.stacks));
  QuadricVertex v{};
  v.slice = slice;
  v.stack = stack;
  v.position = {radius * a.sine, radius * a.cosine, z};
  v.normal = {static_cast<float>(xyNormal * a.sine), static_cast<float>(xyNormal * a.cosine),
              zNormal};
  v.s = 1.0f - static_cast<float>(slice) / cone.slices;
  v.t = static_cast<float>(stack) / cone.stacks;
  return v;
}

// Normals pointing inwards (GLU_INSIDE), as the marker is drawn. Stack 0 is the +z pole.
// The stack angle φ runs from the +z pole (0) to the −z pole (π); the point is
// r (sin φ sin θ, sin φ cos θ, cos φ) and, drawn inside out, the normal its opposite unit.
QuadricVertex insideSphereVertex(const scene::Sphere &sphere, int slice, int stack) {
  const SliceAngle a = sliceAngle(slice, sphere.slices);
  const float phi = static_cast<float>(pi * stack / sphere.stacks);
  const bool pole = stack == 0 || stack == sphere.stacks;
  const float ringRadius = pole ? 0.0f : static_cast<float>(sphere.radius * std::sin(phi));
  const float z = static_cast<float>(sphere.radius * std::cos(phi));
  const float normalRing = -static_cast<float>(std::sin(phi));
  QuadricVertex v{};
  v.slice = slice;
  v.stack = stack;
  v.position = {ringRadius * a.sine, ringRadius * a.cosine, z};
  v.normal = {a.sine * normalRing, a.cosine * normalRing, -static_cast<float>(std::cos(phi))};
  v.s = 1.0f - static_cast<float>(slice) / sphere.slices;
  v.t = 1.0f - static_cast<float>(stack) / sphere.stacks;
  return v;
}

// What the rasteriser makes of a vertex's colour at its pixel's centre.

bool same(const FeedbackVertex &a, const FeedbackVertex &b) {
  return a.window == b.window && a.s == b.s && a.t == b.t;
}

// The clip w of a vertex, back from its window depth: window z is (z_ndc + 1) / 2 and
// z_ndc = −P[10] − P[14] / z_eye for the frustum's matrix, while w = −z_eye.
double clipW(const Mat4 &projection, double windowZ) {
  const double ndc = 2.0 * windowZ - 1.0;
  return projection[14] / (projection[10] + ndc);
}


// `vertex` is one of the vertex's reports in the feedback; `texture` is null when untextured.
// Nothing when no triangle around the vertex covers the pixel's centre.
std::optional<PixelModel> modelPixel(const CapturedFrame &frame, const FeedbackVertex &vertex,
                                     bool backFacing, int pixelX, int pixelY,
                                     const TextureImage *texture) {
  const double cx = pixelX + 0.5, cy = pixelY + 0.5;
  for (const FeedbackPolygon &polygon : frame.polygons) {
    if (polygon.backFacing != backFacing || polygon.vertices.size() != 3) continue;
    const auto &v = polygon.vertices;
    if (!same(v[0], vertex) && !same(v[1], vertex) && !same(v[2], vertex)) continue;
    // Barycentric weights of the centre in the window.
    const double x0 = v[0].window[0], y0 = v[0].window[1];
    const double x1 = v[1].window[0], y1 = v[1].window[1];
    const double x2 = v[2].window[0], y2 = v[2].window[1];
    const double d = (y1 - y2) * (x0 - x2) + (x2 - x1) * (y0 - y2);
    if (d == 0.0) continue;
    double b[3];
    b[0] = ((y1 - y2) * (cx - x2) + (x2 - x1) * (cy - y2)) / d;
    b[1] = ((y2 - y0) * (cx - x2) + (x0 - x2) * (cy - y2)) / d;
    b[2] = 1.0 - b[0] - b[1];
    if (b[0] < 0 || b[1] < 0 || b[2] < 0) continue;

    // Attributes are interpolated in proportion to 1/w, not across the window linearly.
    PixelModel m{};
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
    m.textured = texture != nullptr;
    m.texturedColour = m.colour;
    if (m.textured) {
      m.sample = sampleLinear(*texture, m.s, m.t);
      m.texturedColour = modulate(m.colour, m.sample.filtered);
    }
    return m;
  }
  return std::nullopt;
}

// Finding a vertex in the feedback and working it through.

// A feedback vertex is this vertex when it lies at the hand's window position to within a
// hundredth of a pixel (GL transforms in single precision) and has its texture coordinates,
// which GLU gives as the same floats.
constexpr double windowMatch = 0.01;
constexpr double depthMatch = 1e-5;
constexpr double texCoordMatch = 1e-6;
// The frame's depth at the vertex's pixel is the vertex's own to within this: the pixel's
// centre is up to 0.71 pixel away, and a slanted surface changes depth across it.
constexpr double visibleDepth = 2e-5;
// A sphere's pole makes triangles with two corners in one place: they draw nothing.
constexpr double degenerateArea = 1e-9;
// Two shapes can put a vertex in one place with the same texture coordinates (the axes'
// bases at the origin); the reports then disagree, and such a vertex is not taken.
constexpr double ambiguousSpread = 1e-6;

Mat4 turnMatrix(const scene::Turn &turn) { return rotation(turn.degrees, turn.x, turn.y, turn.z); }

std::string turnCall(const scene::Turn &turn) {
  char text[96];
  std::snprintf(text, sizeof text, "glRotated(%g, %g, %g, %g)", turn.degrees, turn.x, turn.y,
                turn.z);
  return text;
}

SceneShape coneShape(const char *name, std::string call, Mat4 local, const scene::Cone &cone,
                     const float *colour, int texture) {
  return {name, std::move(call), local, nullptr, &cone, cone.slices, cone.stacks, colour, texture};
}

QuadricVertex quadricVertex(const SceneShape &shape, int slice, int stack) {
  return shape.sphere != nullptr ? insideSphereVertex(*shape.sphere, slice, stack)
                                 : coneVertex(*shape.cone, slice, stack);
}

Vec3 windowOf(const CapturedFrame &frame, const Mat4 &modelView, const Vec3 &p) {
  const Vec4 eye = transform(modelView, {p[0], p[1], p[2], 1.0});
  const Vec4 clip = transform(frame.projection, eye);
  const double x = clip[0] / clip[3], y = clip[1] / clip[3], z = clip[2] / clip[3];
  return {frame.viewport[0] + (x + 1) * frame.viewport[2] / 2,
          frame.viewport[1] + (y + 1) * frame.viewport[3] / 2, (z + 1) / 2};
}

Material materialOf(const CapturedFrame &frame, const SceneShape &shape) {
  const LightingState &s = frame.state;
  Material m{s.materialEmission, s.materialAmbient, s.materialDiffuse, s.materialSpecular,
             s.materialShininess};
  if (shape.colour != nullptr) {  // colour material: ambient and diffuse follow glColor3fv
    m.ambient = m.diffuse = {shape.colour[0], shape.colour[1], shape.colour[2], 1.0};
  }
  return m;
}

PositionalLight lightOf(const CapturedFrame &frame) {
  const LightingState &s = frame.state;
  const Vec3 scenePosition = {scene::lightX, scene::lightY, scene::lightZ};
  return {s.lightAmbient, s.lightDiffuse, s.lightSpecular, point(frame.view, scenePosition),
          s.attenuation[0], s.attenuation[1], s.attenuation[2]};
}

double largestDifference(const Vec4 &a, const Vec4 &b, int channels) {
  double d = 0;
  for (int c = 0; c < channels; ++c) d = std::max(d, std::fabs(a[c] - b[c]));
  return d;
}

// The vertex worked through in full, or nothing when GL's feedback does not report it or
// reports it in polygons of both facings (on a silhouette).
std::optional<WorkedVertex> work(const CapturedFrame &frame, const SceneShape &shape,
                                 int slice, int stack) {
  WorkedVertex w{};
  w.shape = shape;
  w.vertex = quadricVertex(shape, slice, stack);
  w.modelView = times(frame.view, shape.local);
  w.window = windowOf(frame, w.modelView, w.vertex.position);

  int back = 0;
  for (const FeedbackPolygon &polygon : frame.polygons) {
    if (std::fabs(polygon.area) < degenerateArea) continue;  // no facing to speak of
    for (const FeedbackVertex &v : polygon.vertices) {
      if (std::fabs(v.window[0] - w.window[0]) < windowMatch &&
          std::fabs(v.window[1] - w.window[1]) < windowMatch &&
          std::fabs(v.window[2] - w.window[2]) < depthMatch &&
          std::fabs(v.s - w.vertex.s) < texCoordMatch &&
          std::fabs(v.t - w.vertex.t) < texCoordMatch) {
        w.feedback.push_back(v);
        back += polygon.backFacing ? 1 : 0;
      }
    }
  }
  if (w.feedback.empty() || (back != 0 && back != static_cast<int>(w.feedback.size())))
    return std::nullopt;

  w.material = materialOf(frame, shape);
  w.light = lightOf(frame);
  w.eye = {point(w.modelView, w.vertex.position), normalThrough(w.modelView, w.vertex.normal),
           back != 0};
  w.lit = light(w.eye, w.material, w.light, frame.state.modelAmbient);

  w.glColour = w.feedback.front().colour;
  for (const FeedbackVertex &v : w.feedback) {
    w.glDifference = std::max(w.glDifference, largestDifference(w.lit.colour, v.colour, 4));
    w.feedbackSpread = std::max(w.feedbackSpread, largestDifference(w.glColour, v.colour, 4));
  }

  w.textured = shape.texture >= 0;
  w.handPixel = w.lit.colour;
  if (w.textured) {
    w.sample = sampleLinear(frame.textures[shape.texture], w.vertex.s, w.vertex.t);
    w.handPixel = modulate(w.lit.colour, w.sample.filtered);
  }

  w.pixelX = static_cast<int>(std::floor(w.window[0]));
  w.pixelY = static_cast<int>(std::floor(w.window[1]));
  const int *vp = frame.viewport;
  if (w.pixelX < vp[0] || w.pixelY < vp[1] || w.pixelX >= vp[0] + vp[2] ||
      w.pixelY >= vp[1] + vp[3])
    return std::nullopt;
  w.pixel = frame.pixel(w.pixelX, w.pixelY);
  w.pixelDepth = frame.depthAt(w.pixelX, w.pixelY);
  w.visible = std::fabs(w.pixelDepth - w.window[2]) < visibleDepth;
  const Vec4 pixel = {w.pixel[0], w.pixel[1], w.pixel[2], 1.0};
  w.pixelDifference = largestDifference(w.handPixel, pixel, 3);
  w.model = modelPixel(frame, w.feedback.front(), w.eye.backFacing, w.pixelX, w.pixelY,
                       w.textured ? &frame.textures[shape.texture] : nullptr);
  if (w.model) {
    w.modelShift = largestDifference(w.handPixel, w.model->texturedColour, 3);
    w.modelDifference = largestDifference(w.model->texturedColour, pixel, 3);
    w.pixelTolerance = w.modelShift + rasterTolerance;
  }
  return w;
}

}  // namespace

std::vector<SceneShape> sceneShapes() {
  char markerCall[96];
  std::snprintf(markerCall, sizeof markerCall, "glTranslated(%g, %g, %g)", scene::lightX,
                scene::lightY, scene::lightZ);
  SceneShape marker{"the light's marker", markerCall,
                    translation(scene::lightX, scene::lightY, scene::lightZ),
                    &scene::lightMarker, nullptr, scene::lightMarker.slices, scene::lightMarker.stacks, scene::markerColour,
                    -1};
  return {
      marker,
      coneShape("the X axis", turnCall(scene::alongXAxis), turnMatrix(scene::alongXAxis),
                scene::axisCone, scene::xAxisColour, -1),
      coneShape("the Y axis", turnCall(scene::alongYAxis), turnMatrix(scene::alongYAxis),
                scene::axisCone, scene::yAxisColour, -1),
      coneShape("the Z axis", "", translation(0, 0, 0), scene::axisCone, scene::zAxisColour, -1),
      coneShape("the inner cone", "", translation(0, 0, 0), scene::innerCone, nullptr, 0),
      coneShape("the outer cone", "", translation(0, 0, 0), scene::outerCone, nullptr, 1),
  };
}

std::vector<WorkedVertex> workEveryVertex(const CapturedFrame &frame) {
  std::vector<WorkedVertex> found;
  for (const SceneShape &shape : sceneShapes())
    for (int stack = 0; stack <= shape.stacks; ++stack)
      for (int slice = 0; slice <= shape.slices; ++slice)
        if (auto w = work(frame, shape, slice, stack)) found.push_back(*w);
  return found;
}

namespace {

using Score = std::function<double(const WorkedVertex &)>;

// The candidate with the highest score; the run stops when there is none, since the page
// would lack a vertex it promises.
WorkedVertex best(const std::vector<WorkedVertex> &candidates,
                  const std::function<bool(const WorkedVertex &)> &eligible, const Score &score,
                  const char *what) {
  const WorkedVertex *found = nullptr;
  for (const WorkedVertex &w : candidates)
    if (eligible(w) && w.feedbackSpread < ambiguousSpread &&
        (found == nullptr || score(w) > score(*found)))
      found = &w;
  if (found == nullptr) {
    std::fprintf(stderr, "lighting-walkthrough: the frame has no vertex that is %s\n", what);
    std::exit(1);
  }
  return *found;
}

bool isCone(const WorkedVertex &w) { return w.shape.texture >= 0; }
bool isAxis(const WorkedVertex &w) { return w.shape.cone != nullptr && w.shape.texture < 0; }

}  // namespace

std::vector<WorkedVertex> chooseWorkedVertices(const CapturedFrame &frame) {
  const std::vector<WorkedVertex> all = workEveryVertex(frame);
  const Vec3 lightWindow = windowOf(frame, frame.view, {scene::lightX, scene::lightY, scene::lightZ});
  std::vector<WorkedVertex> chosen;

  chosen.push_back(best(
      all,
      [](const WorkedVertex &w) {
        return w.shape.texture == 1 && !w.eye.backFacing && w.visible && w.model;
      },
      [](const WorkedVertex &w) { return w.lit.nDotL; }, "on the outer cone's outside"));
  chosen.back().heading = "The outer cone's outside, facing the light";
  chosen.back().why = "Of the outer cone's vertices that the eye sees, the one whose normal "
                      "points most nearly at the light (the largest N·L).";

  chosen.push_back(best(
      all,
      [](const WorkedVertex &w) {
        return isCone(w) && w.eye.backFacing && w.visible && w.model && w.lit.nDotL > 0;
      },
      [](const WorkedVertex &w) { return w.lit.nDotL; }, "a lit back face"));
  chosen.back().heading = "Inside a cone, seen through its open end: a back face";
  chosen.back().why = "Of the cones' vertices that the eye sees on back faces, the one that "
                      "two-sided lighting lights most (the largest N·L once the normal is "
                      "turned round).";

  chosen.push_back(best(
      all, [](const WorkedVertex &w) { return w.shape.sphere != nullptr && w.visible && w.model; },
      [&](const WorkedVertex &w) {
        return -std::hypot(w.window[0] - lightWindow[0], w.window[1] - lightWindow[1]);
      },
      "on the marker"));
  chosen.back().heading = "The light's marker: colour material, normals pointing inwards";
  chosen.back().why = "Of the marker's vertices that the eye sees, the one nearest the middle "
                      "of the marker on the screen.";

  // An axis vertex in view if there is one; at rest there is none, and the page says so.
  const auto inView = [](const WorkedVertex &w) { return isAxis(w) && w.visible && w.model; };
  const long axisVertices = std::count_if(all.begin(), all.end(), isAxis);
  const bool tipsReported = std::any_of(all.begin(), all.end(), [](const WorkedVertex &w) {
    return isAxis(w) && w.vertex.stack == w.shape.stacks;
  });
  const bool anyInView = std::any_of(all.begin(), all.end(), inView);
  chosen.push_back(best(all, anyInView ? std::function<bool(const WorkedVertex &)>(inView)
                                       : std::function<bool(const WorkedVertex &)>(isAxis),
                        [](const WorkedVertex &w) { return w.lit.specularFactor; },
                        "on an axis"));
  chosen.back().heading = "An axis cone, with the previous frame's specular";
  chosen.back().why =
      anyInView
          ? "Of the axes' vertices that the eye sees, the one with the most specular."
          : "No vertex of an axis is in view at rest: the textured cones, which stand on the "
            "origin, hide all " + std::to_string(axisVertices) + " that GL's feedback "
            "reports" + (tipsReported ? std::string("")
                                      : ", the axes' bases; their tips lie outside the view "
                                        "and reach the feedback only as the points where the "
                                        "axes' triangles are clipped at the window's edge") +
            ". So this is the hidden vertex with the most specular.";
  return chosen;
}

}  // namespace lighting
