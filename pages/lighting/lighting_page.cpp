// The lighting page: the frame at rest read back from GL and a few of its vertices worked by
// hand (worked_vertices.cpp), each beside GL's colour and its pixel. Fails when a hand colour is
// not GL's, or a pixel lies further from its vertex's hand colour than the page allows.
#include <cmath>
#include <cstdio>

#include "app/shared_state.h"
#include "page_figures.h"
#include "page_text.h"
#include "worked_vertices.h"

namespace pages {

namespace {

using namespace lighting;
using e2e::str;

// What llvmpipe computed changes in its last digits with the CPU's vector width.
constexpr int glDecimals = 4;
// Held against the worst case: lightByHand takes the largest difference over all four channels,
// alpha included, and over every feedback report of the vertex.
constexpr double glTolerance = 1e-4;      // between the hand colours and GL's feedback
constexpr double smallDifference = 1e-6;  // below it a difference is given only as a bound

// GL's figures: to glDecimals decimals, or to two significant digits where that would read as 0.
std::string glNum(double v) {
  // With four decimals the limit is 0.00005. A value of 0.00006 still shows a digit, as 0.0001,
  // while 0.00003 would read as 0.0000 and so falls through to 3.0e-05. An exact zero is kept here
  // because it has no significant digits to give.
  if (v == 0.0 || std::fabs(v) >= 0.5 * std::pow(10.0, -glDecimals)) return num(v, glDecimals);
  return printed("%.1e", v);
}

std::string difference(double d) { return bound(d, smallDifference); }

// The decimals are a template argument so that each fixed<n> is a plain function of one double,
// the type that joined() takes as its `figure`.
template <int decimals>
std::string fixed(double v) {
  return num(v, decimals);
}

// The first `count` channels as figures, between separators: ", " in a vector, " | " in a table.
template <size_t N>
std::string joined(const std::array<double, N> &v, std::string (*figure)(double),
                   const char *separator, int count = 3) {
  // `count` is not checked against N, so a caller may ask for four channels only of a
  // four-component value. The separator goes before every figure but the first: 0.1, 0.2, 0.3 with
  // fixed<1> and " | " give "0.1 | 0.2 | 0.3".
  std::string out;
  for (int k = 0; k < count; ++k) out += (k ? separator : "") + figure(v[k]);
  return out;
}

// The first three components: a point's, or a colour's without its alpha.
template <size_t N>
std::string xyz(const std::array<double, N> &v, int decimals = 6) {
  return "(" + num(v[0], decimals) + ", " + num(v[1], decimals) + ", " + num(v[2], decimals) + ")";
}

std::string introduction(const PageText &text, const CapturedFrame &frame) {
  const PositionalLight &l = frame.light;
  const Material &m = frame.material;
  // The light's place comes from the scene's constants, not from the frame. It is printed as it
  // stands, then carried by hand through the frame's view matrix, so that the reader can hold that
  // result against the eye position GL itself reports.
  const Vec3 light = {scene::lightX, scene::lightY, scene::lightZ};
  const int *vp = frame.viewport;
  const auto state = [](const Vec4 &c) { return joined(c, fixed<1>, " | ", 4); };
  return text("intro", {{"gl_tolerance", num(glTolerance, 4)},
                        {"raster_steps", str(rasterSteps)},
                        {"colour_bits", str(frame.colourBits)}}) +
         text("state", {{"a_cs", state(frame.modelAmbient)},
                        {"a_cl", state(l.ambient)},
                        {"d_cl", state(l.diffuse)},
                        {"s_cl", state(l.specular)},
                        {"e_cm", state(m.emission)},
                        {"a_cm", state(m.ambient)},
                        {"d_cm", state(m.diffuse)},
                        {"s_cm", state(m.specular)},
                        {"shininess", num(m.shininess, 1)},
                        {"k0", num(l.constantAttenuation, 1)},
                        {"k1", num(l.linearAttenuation, 1)},
                        {"k2", num(l.quadraticAttenuation, 1)},
                        {"two_sided", frame.twoSided ? "on" : "off"},
                        {"viewport", printed("%d, %d, %d, %d", vp[0], vp[1], vp[2], vp[3])},
                        {"view", matrixRows(frame.view)},
                        {"projection", matrixRows(frame.projection)},
                        {"light", xyz(light, 1)},
                        {"light_eye", xyz(point(frame.view, light))},
                        {"light_gl", xyz(frame.lightEyePosition, glDecimals)}});
}

std::string gluCall(const SceneShape &shape) {
  const scene::Cone *c = shape.cone;
  // A shape holds either a sphere or a cone and leaves the other pointer null, so `c` may be
  // followed only inside this branch.
  if (shape.sphere == nullptr)
    return printed("`gluCylinder(quadric, %.1f, %.1f, %.1f, %d, %d)`", c->baseRadius, c->topRadius,
                   c->height, c->slices, c->stacks);
  const scene::Sphere &s = *shape.sphere;
  // GLU_INSIDE is fixed text here and has to stay in step with insideSphereVertex, which turns the
  // sphere's normals inwards.
  return printed("`gluSphere(quadric, %.1f, %d, %d)` with `GLU_INSIDE`", s.radius, s.slices,
                 s.stacks);
}

std::string identity(const WorkedVertex &w) {
  const SceneShape &shape = w.shape;
  // Null when the shape is not drawn through colour material: always for the two textured cones,
  // and for the marker and the axes when the scene's colourMaterial is off.
  const float *c = shape.colour;
  const std::string drawn = shape.ownTransform.empty() ? "with no transform of its own"
                                                       : "after `" + shape.ownTransform + "`";
  return w.why + " It is slice " + str(w.vertex.slice) + ", stack " + str(w.vertex.stack) + " of " +
         shape.name + ", " + gluCall(shape) + ", drawn " + drawn +
         (c != nullptr
              ? ", through colour material with the colour " + xyz(Vec3{c[0], c[1], c[2]}, 1)
              : ", with the cones' material and texture " + str(shape.texture + 1)) +
         ".";
}

// From GLU's vertex to its lit colour, in the page's sections, which share these values.
std::string geometryAndLight(const PageText &text, const WorkedVertex &w, const Vec4 &modelAmbient,
                             int number) {
  const QuadricVertex &q = w.vertex;
  const LitVertex &l = w.lit;
  const Material &m = w.material;
  const PositionalLight &p = w.light;
  // The divisor behind the attenuation is worked out again so that the page can show the step:
  // constants 1, 0.5 and 0.25 at distance 2 give 1 + 1 + 1 = 3. The formula must match the one
  // that gave l.attenuation, or the two printed figures disagree.
  const double denominator = p.constantAttenuation + p.linearAttenuation * l.distance +
                             p.quadraticAttenuation * l.distance * l.distance;
  // GL gives no specular term unless N·L is above zero, so a vertex exactly edge-on, at 0, takes
  // the "no-specular" text. The same test gives the specular vector nine decimals, since a high
  // shininess can make it very small.
  const bool specular = l.nDotL > 0.0;
  // N·L goes in twice, once with its sign and once as the diffuse term uses it: −0.3 becomes 0.
  // The scale is the red channel's product, which speaks for green and blue only while the light's
  // and the material's specular colours are grey.
  const Values values = {
      {"number", str(number)},
      {"heading", w.heading},
      {"identity", identity(w)},
      {"position", xyz(q.position)},
      {"normal", xyz(q.normal)},
      {"s", num(q.s)},
      {"t", num(q.t)},
      {"eye", xyz(w.eye.position)},
      {"through",
       w.shape.ownTransform.empty()
           ? "Through the frame's model-view matrix"
           : "Through the model-view matrix (the frame's, times the shape's own transform)"},
      {"eye_normal", xyz(w.eye.normal)},
      {"normal_length", num(length(w.eye.normal))},
      {"count", str(w.feedback.size())},
      {"n", xyz(l.normal)},
      {"light", xyz(p.eyePosition)},
      {"vp", xyz(p.eyePosition - w.eye.position)},
      {"d", num(l.distance)},
      {"l", xyz(l.toLight)},
      {"denominator", num(denominator)},
      {"attenuation", num(l.attenuation)},
      {"emission", xyz(l.emission)},
      {"model_ambient", xyz(modelAmbient)},
      {"ambient", xyz(m.ambient)},
      {"scene_ambient", xyz(l.sceneAmbient)},
      {"light_ambient", xyz(l.lightAmbient)},
      {"n_dot_l", num(l.nDotL)},
      {"received", xyz(l.diffuseReceived)},
      {"n_dot_l_used", num(std::max(l.nDotL, 0.0))},
      {"diffuse_material", xyz(m.diffuse)},
      {"diffuse", xyz(l.diffuse)},
      {"h", xyz(l.halfVector)},
      {"n_dot_h", num(l.nDotH)},
      {"shininess", num(m.shininess, 0)},
      {"factor", num(l.specularFactor, 9)},
      {"scale", num(l.attenuation * p.specular[0] * m.specular[0])},
      {"specular", xyz(l.specular, specular ? 9 : 6)},
      {"sum", xyz(l.sum)},
      {"colour", xyz(l.colour)},
      {"alpha", num(l.colour[3], 1)}};
  // The facing text follows the normal used for lighting, not the winding alone: lightByHand sets
  // eye.backFacing only when two-sided lighting is on, so with it off a back face gets the
  // front-facing text.
  return text("vertex", values) + text(w.eye.backFacing ? "facing-back" : "facing-front", values) +
         text("equation", values) + text(specular ? "specular" : "no-specular", values) +
         text("sum", values);
}

std::string texturing(const PageText &text, const WorkedVertex &w, const CapturedFrame &frame) {
  // lightByHand leaves the sample empty when the shape's texture is negative. This return has to
  // come before the texture lookup below, where −1 would index ahead of the array.
  if (!w.sample) return text("untextured");
  const LinearSample &t = *w.sample;
  const TextureImage &image = frame.textures[w.shape.texture];
  const auto texel = [](const Vec3 &c) { return joined(c, fixed<4>, " | "); };
  return text("texture", {{"texture", str(w.shape.texture + 1)},
                          {"width", str(image.width)},
                          {"height", str(image.height)},
                          {"s", num(w.vertex.s)},
                          {"t", num(w.vertex.t)},
                          {"i0", str(t.i0)},
                          {"i1", str(t.i1)},
                          {"j0", str(t.j0)},
                          {"j1", str(t.j1)},
                          {"alpha", num(t.alpha, 4)},
                          {"beta", num(t.beta, 4)},
                          {"t00", texel(t.t00)},
                          {"t10", texel(t.t10)},
                          {"t01", texel(t.t01)},
                          {"t11", texel(t.t11)},
                          {"filtered", joined(t.filtered, fixed<6>, " | ")},
                          {"colour", xyz(w.lit.colour)},
                          {"filtered_vector", xyz(t.filtered)},
                          {"textured", xyz(w.handPixel)}});
}

// On the texture's edge the repeating filter takes half from the far edge's texels, which a
// pixel centre just inside hardly uses.
std::string edgeNote(const PageText &text, const LinearSample &t) {
  // The second row is normally the one after the first, so a smaller number means the filter
  // wrapped. With 64 rows and t = 0 the sample falls half a texel before row 0, between rows 63
  // and 0. Rows are tested first, so where both directions wrap only the row is named.
  if (t.j1 < t.j0)
    return inlined(text("edge", {{"which", "row " + str(t.j1)}, {"other", "row " + str(t.j0)}}));
  if (t.i1 < t.i0)
    return inlined(
        text("edge", {{"which", "column " + str(t.i1)}, {"other", "column " + str(t.i0)}}));
  return "";
}

std::string pixelTable(const PageText &text, const WorkedVertex &w) {
  // Rounds to the nearest step instead of cutting off: 0.5 is 127.5 steps and gives 128.
  const auto byte = [](double v) { return str(std::lround(v * 255.0)); };
  // findInFeedback adds one report for each matching polygon corner, so a shared vertex has
  // several. Taking the front one below relies on two earlier rules: work() drops a vertex with no
  // report, and best() passes over one whose reports disagree in colour.
  const size_t reports = w.feedback.size();
  // The pixel's depth gets two decimals more than GL's other figures, because visibility is
  // decided by a depth difference of 2e-5, which four decimals would not show.
  const Values values = {
      {"x", num(w.window[0], 3)},
      {"y", num(w.window[1], 3)},
      {"z", num(w.window[2])},
      {"pixel_x", str(w.pixelX)},
      {"pixel_y", str(w.pixelY)},
      {"depth", num(w.pixelDepth, glDecimals + 2)},
      {"own", w.visible ? ": the vertex's own surface." : "."},
      {"hand", joined(w.lit.colour, fixed<6>, " | ", 4)},
      {"gl", joined(w.feedback.front().colour, glNum, " | ", 4)},
      {"textured", joined(w.handPixel, fixed<6>, " | ") + " | —"},
      {"bytes", byte(w.pixel[0]) + ", " + byte(w.pixel[1]) + ", " + byte(w.pixel[2])},
      {"pixel", joined(w.pixel, glNum, " | ") + " | —"},
      {"reports", reports > 1 ? " of any of GL's " + str(reports) + " reports of the vertex" : ""},
      {"difference", difference(w.glDifference)},
      {"decimals", str(glDecimals)}};
  // Without a texture the hand pixel is the lit colour itself, so a textured row would only repeat
  // the hand row.
  return text("pixel", values) + (w.sample ? text("textured-row", values) : "") +
         text("pixel-row", values);
}

// Why the pixel is not the vertex's colour: the rasteriser's blend at its centre.
std::string blend(const PageText &text, const WorkedVertex &w, int colourBits) {
  // This must come before the model is dereferenced, since a hidden vertex may have none. The
  // visible vertices that chooseWorkedVertices picks do have one, because inView asks for both.
  if (!w.visible) return text("hidden");
  const PixelModel &m = *w.model;
  // A pixel's centre lies half a unit in from its lower left corner: a vertex at x = 412.3 falls
  // in pixel 412, whose centre is 412.5, 0.2 away.
  const double cx = w.pixelX + 0.5, cy = w.pixelY + 0.5;
  const auto corner = [&](int k) {
    return num(m.corners[k][0], 1) + ", " + num(m.corners[k][1], 1);
  };
  // The vertex's own sample only tells that the shape is textured. The coordinates and the
  // filtered colour given here are the model's, taken at the pixel's centre.
  const std::string fragment =
      w.sample ? inlined(text("fragment", {{"s", num(m.s, glDecimals)},
                                           {"t", num(m.t, glDecimals)},
                                           {"filtered", xyz(m.filtered, glDecimals)},
                                           {"fragment", xyz(m.fragment, glDecimals)}}))
               : "";
  // The tolerance shown is the sum of two other figures here, the shift from the hand colour to
  // the modelled fragment and the rasteriser's tolerance, so a vertex whose surroundings change
  // colour quickly is allowed more.
  return text("blend", {{"cx", num(cx, 1)},
                        {"cy", num(cy, 1)},
                        {"distance", num(std::hypot(cx - w.window[0], cy - w.window[1]), 3)},
                        {"c0", corner(0)},
                        {"c1", corner(1)},
                        {"c2", corner(2)},
                        {"and_coordinates", w.sample ? " and texture coordinates" : ""},
                        {"w0", num(m.weights[0], 3)},
                        {"w1", num(m.weights[1], 3)},
                        {"w2", num(m.weights[2], 3)},
                        {"colour", xyz(m.colour, glDecimals)},
                        {"fragment", fragment},
                        {"shift", num(w.modelShift, 4)},
                        {"textured", w.sample ? " textured" : ""},
                        {"edge", w.sample ? edgeNote(text, *w.sample) : ""},
                        {"raster", num(rasterTolerance, 4)},
                        {"raster_steps", str(rasterSteps)},
                        {"colour_bits", str(colourBits)},
                        {"tolerance", num(w.pixelTolerance, 4)},
                        {"pixel_difference", num(w.pixelDifference, 3)}});
}

std::string summary(const PageText &text, const std::vector<WorkedVertex> &vertices) {
  std::string out = text("summary", {{"count", str(vertices.size())}});
  const auto glRgb = [](const Vec4 &c) { return "(" + joined(c, glNum, ", ") + ")"; };
  // Counts in the vector's order, as the page's sections and the picture's rings do, so one number
  // means the same vertex in all three.
  int number = 1;
  // A hidden vertex still gets its pixel's colour in the row, but no difference or tolerance, as
  // agrees() does not hold it to that pixel.
  for (const WorkedVertex &w : vertices)
    out +=
        text("summary-row", {{"number", str(number++)},
                             {"heading", w.heading},
                             {"hand", glRgb(w.lit.colour)},
                             {"gl", glRgb(w.feedback.front().colour)},
                             {"difference", difference(w.glDifference)},
                             {"pixel", xyz(w.pixel, glDecimals)},
                             {"pixel_difference", w.visible ? num(w.pixelDifference, 3) : "hidden"},
                             {"tolerance", w.visible ? num(w.pixelTolerance, 4) : "—"}});
  return out;
}

// What the check holds each vertex to.
bool agrees(const WorkedVertex &w) {
  const auto within = [&](double by, double bound, const char *what) {
    // The namespace must be spelled out, because the lambda has the same name and would hide the
    // function.
    return pages::within(by, bound, w.heading + ": " + what);
  };
  const bool likeGl = within(w.glDifference, glTolerance, "the hand colour differs from GL's");
  // The pixel of a hidden vertex shows some other surface, so only the comparison with GL's
  // feedback counts.
  if (!w.visible) return likeGl;
  // This result and likeGl are stored before the && below, so all three checks run even when one
  // of them fails.
  const bool modelled =
      within(w.modelDifference, rasterTolerance,
             "the pixel differs from the colour the rasteriser is modelled to give it");
  return within(w.pixelDifference, w.pixelTolerance, "the pixel differs from the hand colour") &&
         likeGl && modelled;
}

}  // namespace

void makeLightingPage(const std::string &out) {
  runViewer([out] {
    if (aspectRatio == 0.0f)
      return;  // before GLUT's first reshape the viewport is not the viewer's
    const PageText text("lighting");
    const CapturedFrame frame = captureFrame();
    std::fprintf(stderr, "page-maker: working %zu feedback polygons through by hand\n",
                 frame.polygons.size());
    // Stops the run when no vertex fits one of the headings, which happens before the page or the
    // picture is written.
    const std::vector<WorkedVertex> vertices = chooseWorkedVertices(frame);
    bool ok = true;
    std::string page = introduction(text, frame);
    std::vector<std::pair<int, int>> pixels;
    for (const WorkedVertex &w : vertices) {
      // agrees() stands on the left so that it is called for every vertex; with `ok` first, one
      // failure would skip the checks of the rest.
      ok = agrees(w) && ok;
      // The number is one more than the pixels gathered so far, 1 for the first vertex, so the
      // pixel must be appended after this and not before.
      page += geometryAndLight(text, w, frame.modelAmbient, static_cast<int>(pixels.size()) + 1) +
              texturing(text, w, frame) + pixelTable(text, w) + blend(text, w, frame.colourBits);
      pixels.emplace_back(w.pixelX, w.pixelY);
    }
    writePicture(out + "/lighting/vertices.png", markedFrame(frame, pixels));
    writePage(out + "/lighting.md", page + summary(text, vertices));
    // The verdict is given only once the picture and the page are written, so a failed check still
    // leaves both to look at. The exit ends the viewer's loop too.
    std::exit(ok ? 0 : 1);
  });
}

}  // namespace pages
