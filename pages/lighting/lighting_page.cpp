// The lighting page: the frame at rest read back from GL and a few of its vertices worked by
// hand (worked_vertices.cpp), each beside GL's colour and its pixel. Fails when a hand colour is
// not GL's, or a pixel lies further from its vertex's hand colour than the page allows.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/shared_state.h"
#include "page_text.h"
#include "scene/scene_constants.h"
#include "viewer_capture.h"
#include "worked_vertices.h"

namespace pages {

namespace {

using namespace lighting;

// What llvmpipe computed changes in its last digits with the CPU's vector width.
constexpr int glDecimals = 4;
constexpr double smallDifference = 1e-6;  // below it a difference is given only as a bound

// Fixed decimals; a value that rounds to zero prints without a sign.
std::string num(double v, int decimals = 6) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  if (text[0] == '-' && std::strspn(text + 1, "0.") == std::strlen(text + 1)) return text + 1;
  return text;
}

std::string integer(long v) { return std::to_string(v); }

std::string vec(const Vec3 &v, int decimals = 6) {
  return "(" + num(v[0], decimals) + ", " + num(v[1], decimals) + ", " + num(v[2], decimals) + ")";
}

std::string rgb(const Vec4 &c, int decimals = 6) { return vec({c[0], c[1], c[2]}, decimals); }

// To glDecimals decimals, or to two significant digits where that would read as 0.
std::string shortNum(double v) {
  if (v == 0.0 || std::fabs(v) >= 0.5 * std::pow(10.0, -glDecimals)) return num(v, glDecimals);
  char text[32];
  std::snprintf(text, sizeof text, "%.1e", v);
  return text;
}

// Small ones as a bound, so that the page is the same on every CPU.
std::string difference(double d) {
  char text[32];
  if (d < smallDifference) std::snprintf(text, sizeof text, "less than %g", smallDifference);
  else std::snprintf(text, sizeof text, "%.1e", d);
  return text;
}

// Table cells: `channels` of them as figures, the rest of the four a dash.
std::string cells(const Vec4 &c, int channels = 4, std::string (*figure)(double) = [](double v) { return num(v); }) {
  std::string out;
  for (int k = 0; k < 4; ++k) out += (k ? " | " : "") + (k < channels ? figure(c[k]) : std::string("—"));
  return out;
}

std::string stateCells(const Vec4 &c) { return cells(c, 4, [](double v) { return num(v, 1); }); }

// A fenced block, row by row.
std::string matrixRows(const Mat4 &m) {
  std::string out = "```\n";
  for (int row = 0; row < 4; ++row) {
    out += "|";
    for (int col = 0; col < 4; ++col) {
      const std::string n = num(m[col * 4 + row]);
      out += std::string(12 - std::min<size_t>(12, n.size()), ' ') + n;
    }
    out += " |\n";
  }
  return out + "```";
}

std::string shapeCall(const SceneShape &shape) {
  if (shape.sphere != nullptr) {
    const scene::Sphere &s = *shape.sphere;
    return "gluSphere(quadric, " + num(s.radius, 1) + ", " + integer(s.slices) + ", " + integer(s.stacks) + ")";
  }
  const scene::Cone &c = *shape.cone;
  return "gluCylinder(quadric, " + num(c.baseRadius, 1) + ", " + num(c.topRadius, 1) + ", " +
         num(c.height, 1) + ", " + integer(c.slices) + ", " + integer(c.stacks) + ")";
}

std::string introduction(const PageText &text, const CapturedFrame &frame) {
  const lighting::PositionalLight &l = frame.light;
  const lighting::Material &m = frame.material;
  const Vec3 light = {scene::lightX, scene::lightY, scene::lightZ};
  const int *vp = frame.viewport;
  const Vec4 &eye = frame.lightEyePosition;
  const std::string rasterSteps = integer(std::lround(rasterTolerance * 255));
  return text("intro", {{"gl_tolerance", num(glTolerance, 4)}, {"raster_steps", rasterSteps},
                        {"colour_bits", integer(frame.colourBits)}}) +
         text("state", {{"a_cs", stateCells(frame.modelAmbient)}, {"a_cl", stateCells(l.ambient)},
                        {"d_cl", stateCells(l.diffuse)}, {"s_cl", stateCells(l.specular)},
                        {"e_cm", stateCells(m.emission)}, {"a_cm", stateCells(m.ambient)},
                        {"d_cm", stateCells(m.diffuse)}, {"s_cm", stateCells(m.specular)},
                        {"shininess", num(m.shininess, 1)}, {"k0", num(l.constantAttenuation, 1)},
                        {"k1", num(l.linearAttenuation, 1)}, {"k2", num(l.quadraticAttenuation, 1)},
                        {"two_sided", frame.twoSided ? "on" : "off"},
                        {"viewport", integer(vp[0]) + ", " + integer(vp[1]) + ", " + integer(vp[2]) + ", " + integer(vp[3])},
                        {"view", matrixRows(frame.view)}, {"projection", matrixRows(frame.projection)},
                        {"light", vec(light, 1)}, {"light_eye", vec(point(frame.view, light))},
                        {"light_gl", vec({eye[0], eye[1], eye[2]}, glDecimals)}});
}

std::string identity(const WorkedVertex &w) {
  const SceneShape &shape = w.shape;
  std::string text = w.why + " It is slice " + integer(w.vertex.slice) + ", stack " + integer(w.vertex.stack) +
                     " of " + shape.name + ", `" + shapeCall(shape) + "`";
  if (shape.sphere != nullptr) text += " with `GLU_INSIDE`";
  text += shape.ownTransform.empty() ? ", drawn with no transform of its own" : ", drawn after `" + shape.ownTransform + "`";
  if (shape.colour != nullptr)
    text += ", through colour material with the colour " + vec({shape.colour[0], shape.colour[1], shape.colour[2]}, 1);
  else
    text += ", with the cones' material and texture " + integer(shape.texture + 1);
  return text + ".";
}

std::string geometryAndLight(const PageText &text, const WorkedVertex &w, const Vec4 &modelAmbient, int number) {
  const QuadricVertex &q = w.vertex;
  const LitVertex &l = w.lit;
  const Material &m = w.material;
  const PositionalLight &p = w.light;
  const double denominator = p.constantAttenuation + p.linearAttenuation * l.distance +
                             p.quadraticAttenuation * l.distance * l.distance;
  return text("vertex", {{"number", integer(number)}, {"heading", w.heading}, {"identity", identity(w)},
                         {"position", vec(q.position)}, {"normal", vec(q.normal)}, {"s", num(q.s)}, {"t", num(q.t)},
                         {"through", w.shape.ownTransform.empty() ? "Through the frame's model-view matrix"
                                                                   : "Through the model-view matrix (the frame's, times the shape's own transform)"},
                         {"eye", vec(w.eye.position)}, {"eye_normal", vec(w.eye.normal)},
                         {"normal_length", num(length(w.eye.normal))}}) +
         text(w.eye.backFacing ? "facing-back" : "facing-front",
              {{"count", integer(static_cast<long>(w.feedback.size()))}, {"n", vec(l.normal)}}) +
         text("equation", {{"light", vec(p.eyePosition)}, {"vp", vec(p.eyePosition - w.eye.position)},
                           {"d", num(l.distance)}, {"l", vec(l.toLight)}, {"denominator", num(denominator)},
                           {"attenuation", num(l.attenuation)}, {"emission", rgb(l.emission)},
                           {"model_ambient", rgb(modelAmbient)}, {"ambient", rgb(m.ambient)},
                           {"scene_ambient", rgb(l.sceneAmbient)}, {"light_ambient", rgb(l.lightAmbient)},
                           {"n_dot_l", num(l.nDotL)}, {"received", rgb(l.diffuseReceived)},
                           {"n_dot_l_used", num(std::max(l.nDotL, 0.0))}, {"diffuse_material", rgb(m.diffuse)},
                           {"diffuse", rgb(l.diffuse)}}) +
         (l.nDotL > 0.0 ? text("specular", {{"h", vec(l.halfVector)}, {"n_dot_h", num(l.nDotH)},
                                            {"shininess", num(m.shininess, 0)}, {"factor", num(l.specularFactor, 9)},
                                            {"scale", num(l.attenuation * p.specular[0] * m.specular[0])},
                                            {"specular", rgb(l.specular, 9)}})
                        : text("no-specular", {{"h", vec(l.halfVector)}, {"n_dot_h", num(l.nDotH)},
                                               {"specular", rgb(l.specular)}})) +
         text("sum", {{"sum", rgb(l.sum)}, {"colour", rgb(l.colour)}, {"alpha", num(l.colour[3], 1)}});
}

std::string texturing(const PageText &text, const WorkedVertex &w, const TextureImage &image) {
  if (!w.textured) return text("untextured");
  const LinearSample &t = w.sample;
  auto texel = [](const Vec3 &c) { return num(c[0], 4) + " | " + num(c[1], 4) + " | " + num(c[2], 4); };
  return text("texture", {{"texture", integer(w.shape.texture + 1)}, {"width", integer(image.width)},
                          {"height", integer(image.height)}, {"s", num(w.vertex.s)}, {"t", num(w.vertex.t)},
                          {"i0", integer(t.i0)}, {"i1", integer(t.i1)}, {"j0", integer(t.j0)}, {"j1", integer(t.j1)},
                          {"alpha", num(t.alpha, 4)}, {"beta", num(t.beta, 4)}, {"t00", texel(t.t00)},
                          {"t10", texel(t.t10)}, {"t01", texel(t.t01)}, {"t11", texel(t.t11)},
                          {"filtered", num(t.filtered[0]) + " | " + num(t.filtered[1]) + " | " + num(t.filtered[2])},
                          {"colour", rgb(w.lit.colour)}, {"filtered_vector", vec(t.filtered)}, {"textured", rgb(w.handPixel)}});
}

// Inline: the section's text without its line break.
std::string inlined(const std::string &section) { return section.substr(0, section.size() - 1); }

// On the texture's edge the repeating filter takes half from the far edge's texels, which a
// pixel centre just inside hardly uses.
std::string edgeNote(const PageText &text, const WorkedVertex &w) {
  const LinearSample &t = w.sample;
  if (t.j1 >= t.j0 && t.i1 >= t.i0) return "";
  return inlined(t.j1 < t.j0 ? text("edge", {{"which", "row " + integer(t.j1)}, {"other", "row " + integer(t.j0)}})
                             : text("edge", {{"which", "column " + integer(t.i1)}, {"other", "column " + integer(t.i0)}}));
}

std::string comparison(const PageText &text, const WorkedVertex &w, int colourBits) {
  const Vec4 pixel = {w.pixel[0], w.pixel[1], w.pixel[2], 1.0};
  auto byte = [](double v) { return integer(std::lround(v * 255.0)); };
  std::string out =
      text("pixel", {{"x", num(w.window[0], 3)}, {"y", num(w.window[1], 3)}, {"z", num(w.window[2])},
                     {"pixel_x", integer(w.pixelX)}, {"pixel_y", integer(w.pixelY)},
                     {"depth", num(w.pixelDepth, glDecimals + 2)}, {"own", w.visible ? ": the vertex's own surface." : "."},
                     {"hand", cells(w.lit.colour)}, {"gl", cells(w.glColour, 4, shortNum)}}) +
      (w.textured ? text("textured-row", {{"textured", cells(w.handPixel, 3)}}) : "") +
      text("pixel-row", {{"bytes", byte(w.pixel[0]) + ", " + byte(w.pixel[1]) + ", " + byte(w.pixel[2])},
                         {"pixel", cells(pixel, 3, shortNum)},
                         {"reports", w.feedback.size() > 1 ? " of any of GL's " + integer(static_cast<long>(w.feedback.size())) +
                                                                 " reports of the vertex" : ""},
                         {"difference", difference(w.glDifference)}, {"decimals", integer(glDecimals)}});
  if (!w.visible) return out + text("hidden");
  const PixelModel &m = *w.model;
  const double cx = w.pixelX + 0.5, cy = w.pixelY + 0.5;
  auto corner = [&](int k) { return num(m.corners[k][0], 1) + ", " + num(m.corners[k][1], 1); };
  const std::string fragment =
      w.textured ? inlined(text("fragment", {{"s", num(m.s, glDecimals)}, {"t", num(m.t, glDecimals)},
                                             {"filtered", vec(m.sample.filtered, glDecimals)},
                                             {"fragment", rgb(m.texturedColour, glDecimals)}}))
                 : "";
  return out + text("blend", {{"cx", num(cx, 1)}, {"cy", num(cy, 1)}, {"distance", num(std::hypot(cx - w.window[0], cy - w.window[1]), 3)},
                              {"c0", corner(0)}, {"c1", corner(1)}, {"c2", corner(2)},
                              {"and_coordinates", w.textured ? " and texture coordinates" : ""},
                              {"w0", num(m.weights[0], 3)}, {"w1", num(m.weights[1], 3)}, {"w2", num(m.weights[2], 3)},
                              {"colour", rgb(m.colour, glDecimals)}, {"fragment", fragment},
                              {"shift", num(w.modelShift, 4)}, {"textured", w.textured ? " textured" : ""},
                              {"edge", w.textured ? edgeNote(text, w) : ""}, {"raster", num(rasterTolerance, 4)},
                              {"raster_steps", integer(std::lround(rasterTolerance * 255))},
                              {"colour_bits", integer(colourBits)}, {"tolerance", num(w.pixelTolerance, 4)},
                              {"pixel_difference", num(w.pixelDifference, 3)}});
}

std::string summary(const PageText &text, const std::vector<WorkedVertex> &vertices) {
  std::string out = text("summary", {{"count", integer(static_cast<long>(vertices.size()))}});
  auto shortRgb = [](const Vec4 &c) { return "(" + shortNum(c[0]) + ", " + shortNum(c[1]) + ", " + shortNum(c[2]) + ")"; };
  int number = 1;
  for (const WorkedVertex &w : vertices)
    out += text("summary-row", {{"number", integer(number++)}, {"heading", w.heading}, {"hand", shortRgb(w.lit.colour)},
                                {"gl", shortRgb(w.glColour)}, {"difference", difference(w.glDifference)},
                                {"pixel", vec(w.pixel, glDecimals)},
                                {"pixel_difference", w.visible ? num(w.pixelDifference, 3) : "hidden"},
                                {"tolerance", w.visible ? num(w.pixelTolerance, 4) : "—"}});
  return out;
}

// What the check holds each vertex to.
bool agrees(const WorkedVertex &w) {
  std::fprintf(stderr, "page-maker: %s: hand %s, GL %s (%.2g apart), pixel %s\n", w.heading.c_str(),
               rgb(w.lit.colour, 4).c_str(), rgb(w.glColour, 4).c_str(), w.glDifference, vec(w.pixel, 4).c_str());
  bool ok = true;
  auto check = [&](bool holds, const char *what, double by, double bound) {
    if (!holds) std::fprintf(stderr, "page-maker: %s: %s by %g, more than %g\n", w.heading.c_str(), what, by, bound);
    ok = ok && holds;
  };
  check(w.glDifference <= glTolerance, "the hand colour differs from GL's", w.glDifference, glTolerance);
  check(!w.visible || w.modelDifference <= rasterTolerance,
        "the pixel differs from the colour the rasteriser is modelled to give it", w.modelDifference, rasterTolerance);
  check(!w.visible || w.pixelDifference <= w.pixelTolerance, "the pixel differs from the hand colour",
        w.pixelDifference, w.pixelTolerance);
  return ok;
}

}  // namespace

void makeLightingPage(const std::string &out) {
  runViewer([out] {
    if (aspectRatio == 0.0f) return;  // before GLUT's first reshape the viewport is not the viewer's
    const PageText text("lighting");
    const CapturedFrame frame = captureFrame();
    std::fprintf(stderr, "page-maker: working %zu feedback polygons through by hand\n", frame.polygons.size());
    const std::vector<WorkedVertex> vertices = chooseWorkedVertices(frame);
    bool ok = true;
    std::string page = introduction(text, frame);
    std::vector<std::pair<int, int>> pixels;
    int number = 1;
    for (const WorkedVertex &w : vertices) {
      ok = agrees(w) && ok;
      page += geometryAndLight(text, w, frame.modelAmbient, number++) +
              texturing(text, w, frame.textures[w.textured ? w.shape.texture : 0]) +
              comparison(text, w, frame.colourBits);
      pixels.emplace_back(w.pixelX, w.pixelY);
    }
    std::filesystem::create_directories(out + "/lighting");
    const std::string picture = out + "/lighting/vertices.png";
    if (!markedFrame(frame, pixels).writePng(picture)) fail("could not write " + picture);
    writePage(out + "/lighting.md", page + summary(text, vertices));
    std::exit(ok ? 0 : 1);
  });
}

}  // namespace pages
