// lighting_walkthrough PAGE | --list | --compare COMMITTED MADE
// Draws the viewer's frame at rest on $DISPLAY, works the lighting equation through for a
// few of its vertices and writes the page to PAGE, and beside it the picture of the frame
// with those vertices marked (lighting/vertices.png in PAGE's folder). Fails when a hand
// colour is not GL's, or a pixel lies further from its vertex's hand colour than the page
// allows. --list prints every vertex GL lit instead, for choosing new ones. Run in a folder
// holding the textures. --compare needs no display: it fails when the picture MADE differs
// from the picture COMMITTED by more than llvmpipe's rounding on another CPU may explain.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e.h"
#include "frame_capture.h"
#include "scene/scene_constants.h"
#include "worked_vertices.h"

namespace lighting {

namespace {

// The picture of the worked vertices, as the page links it: relative to the page's folder.
constexpr char vertexPicture[] = "lighting/vertices.png";

// Numbers as the page prints them: fixed decimals, no "-0", vectors in brackets.

// Decimals for what llvmpipe computed (feedback colours and positions, pixels, depths): its
// last digits may change with the CPU's vector width, so fewer are shown.
constexpr int glDecimals = 4;

// Below this a difference is reported only as being below it.
constexpr double smallDifference = 1e-6;

// Formats to a fixed number of decimals. With six, -0.0000004 first becomes "-0.000000"; the
// characters after the minus are nothing but zeros and the point, so the text is returned from its
// second character. A value such as -0.000001 has another digit and keeps its sign.
std::string num(double v, int decimals = 6) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  // A value that rounds to zero prints as 0.000000 whatever its sign.
  if (text[0] == '-' && std::strspn(text + 1, "0.") == std::strlen(text + 1)) return text + 1;
  return text;
}

// The components go through num, so a component that rounds to zero has no minus sign here either.
std::string vec(const Vec3 &v, int decimals = 6) {
  return "(" + num(v[0], decimals) + ", " + num(v[1], decimals) + ", " + num(v[2], decimals) +
         ")";
}

// Drops alpha, which equation prints separately because it comes from the diffuse material and not
// from the sum.
std::string rgb(const Vec4 &c, int decimals = 6) { return vec({c[0], c[1], c[2]}, decimals); }

// A figure to glDecimals decimals, or to two significant digits when it is too small to show
// in them (a trace of specular), which would otherwise read as 0.
std::string shortNum(double v) {
  // With glDecimals at 4 the limit is 0.00005: 0.00003 would print as 0.0000 and so becomes
  // 3.0e-05. An exact zero is let through to num, so 0.0000 on the page means zero and not a small
  // remainder.
  if (v != 0.0 && std::fabs(v) < 0.5 * std::pow(10.0, -glDecimals)) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1e", v);
    return text;
  }
  return num(v, glDecimals);
}

// The channels choose their form separately, so one triple may mix fixed decimals with an
// exponent.
std::string shortRgb(const Vec4 &c) {
  return "(" + shortNum(c[0]) + ", " + shortNum(c[1]) + ", " + shortNum(c[2]) + ")";
}

// A difference, which changes in its last digits between CPUs: small ones are given as a
// bound, so the page stays the same wherever it is made.
std::string difference(double d) {
  char text[32];
  // The test is on d itself and not on its magnitude, so callers must pass an absolute difference:
  // -0.5 would be reported as less than 1e-06.
  if (d < smallDifference) {
    std::snprintf(text, sizeof text, "less than %g", smallDifference);
    return text;
  }
  // Two significant digits are kept, so 0.0000234 reads 2.3e-05.
  std::snprintf(text, sizeof text, "%.1e", d);
  return text;
}

// A fenced block, row by row.
std::string matrixRows(const Mat4 &m, int decimals = 6) {
  // The block holds its own line breaks and goes into a Lines list as a single entry.
  std::string out = "```\n";
  for (int row = 0; row < 4; ++row) {
    out += "|";
    for (int col = 0; col < 4; ++col) {
      // Mat4 is read column by column, as OpenGL stores matrices: the element in row 0, column 3
      // is m[12]. Swapping the two indices would print the transpose.
      const std::string n = num(m[col * 4 + row], decimals);
      // Pads to 12 characters so that the columns line up: "-1.234567" has 9 and gets 3 spaces.
      // The min keeps the unsigned subtraction from wrapping round to a huge count when a number
      // is longer than 12 characters; such a number gets no padding.
      out += std::string(12 - std::min<size_t>(12, n.size()), ' ') + n;
    }
    out += " |\n";
  }
  // The closing fence brings its own newline and join adds another, which leaves a blank line
  // after the block. That is why introduction puts no empty entry after a matrix.
  return out + "```\n";
}

// The page, part by part.

using Lines = std::vector<std::string>;

// Ends each entry with a newline, so an empty string in a Lines list becomes the blank line
// Markdown needs between paragraphs, tables and headings.
std::string join(const Lines &lines) {
  std::string out;
  for (const std::string &line : lines) out += line + "\n";
  return out;
}

std::string integer(long v) { return std::to_string(v); }

// One decimal is enough for state set to tenths; a value such as 0.25 would be rounded in the
// table, although the calculation uses it in full.
std::string stateRow(const std::string &name, const Vec4 &c) {
  return "| " + name + " | " + num(c[0], 1) + " | " + num(c[1], 1) + " | " + num(c[2], 1) +
         " | " + num(c[3], 1) + " |";
}

// The first `channels` values are printed and the rest of the four columns hold a dash, which
// keeps rows without an alpha aligned with the table's header. fromGl selects the shorter form for
// figures GL produced, while hand figures get six decimals.
std::string colourRow(const std::string &name, const Vec4 &c, int channels = 4,
                      bool fromGl = false) {
  std::string row = "| " + name;
  for (int k = 0; k < 4; ++k)
    row += " | " + (k >= channels ? std::string("—") : fromGl ? shortNum(c[k]) : num(c[k]));
  return row + " |";
}

// Rebuilds the GLU call as text from the shape's own dimensions, so the page follows the scene
// when they change. The sphere pointer decides the kind.
std::string shapeCall(const SceneShape &shape) {
  if (shape.sphere != nullptr) {
    const scene::Sphere &s = *shape.sphere;
    return "gluSphere(quadric, " + num(s.radius, 1) + ", " + integer(s.slices) + ", " +
           integer(s.stacks) + ")";
  }
  // Reached when there is no sphere, and then the cone pointer must be set: it is dereferenced
  // without a test.
  const scene::Cone &c = *shape.cone;
  return "gluCylinder(quadric, " + num(c.baseRadius, 1) + ", " + num(c.topRadius, 1) + ", " +
         num(c.height, 1) + ", " + integer(c.slices) + ", " + integer(c.stacks) + ")";
}

// The sentences are fixed text and the figures come from the captured frame and the tolerances.
// Wording such as the light being divided by d holds for k0 = 0, k1 = 1, k2 = 0, and the local
// viewer, the separate specular colour and the texture filter are described in words alone, so a
// change to such state in the viewer needs the prose changed with it.
Lines introduction(const CapturedFrame &frame) {
  const LightingState &s = frame.state;
  // The position as the scene gives it, before any transform. The page multiplies it by the
  // frame's view matrix and prints the result beside the eye position read back from GL, so that a
  // reader can compare the two.
  const Vec3 scenePosition = {scene::lightX, scene::lightY, scene::lightZ};
  // Four integers in GL's order: x, y, width, height.
  const int *vp = frame.viewport;
  return {
      "# One vertex's colour, by hand and by GL",
      "",
      "Why a pixel of the viewer's frame has the colour it has: the fixed-function lighting "
      "equation (as OpenGL 1.x defines it, for one positional light and no spotlight) "
      "worked through for a few vertices of the real frame at rest, in the "
      "order GL evaluates it, with every number shown. Each vertex ends with three colours "
      "side by side: the one computed here by hand, the one GL computed for the same vertex, "
      "and the pixel the frame shows at the vertex's place.",
      "",
      "Everything here comes from the real viewer's code: `tools/lighting-walkthrough` opens "
      "the viewer's window and panel under Xvfb (Mesa's llvmpipe), runs its `initRendering` "
      "with the project's own textures (made by `src/image/make_textures.cpp`) and "
      "calls its `display` twice, so that the material the first frame leaves behind is in "
      "force for the marker and the axes, as in every frame after the first. It reads the "
      "second frame's pixels from the window as the X server shows it, and its depths from "
      "GL, then has GL draw the same frame once more in "
      "feedback mode (`glRenderMode(GL_FEEDBACK)` with `GL_3D_COLOR_TEXTURE`), in which GL "
      "hands back every vertex it lit, with its window position, its lit colour and its "
      "texture coordinates, instead of drawing it. The hand computation is "
      "`harness/lighting/lighting_equation.cpp`, in the order of this page and in double "
      "precision; the vertices are those GLU makes (`pages/lighting/worked_vertices.cpp` "
      "beside it), found "
      "in GL's feedback by their window positions and texture coordinates. CI makes the page "
      "again and fails when it differs from this one, when a hand colour differs from GL's by "
      "more than " + num(glTolerance, 4) + " in any channel, or when a pixel differs from its "
      "vertex's hand colour by more than the tolerance given with it.",
      "",
      "How far a pixel may lie from its vertex's colour: GL lights vertices, not pixels. The "
      "rasteriser blends the colours and texture coordinates of a triangle's three corners to "
      "each pixel's centre, in proportion to 1/w, and the texture is filtered there, not at "
      "the vertex. For each vertex the page works that blend out at its own pixel, which says "
      "how far the pixel should lie from the vertex's colour; the tolerance is that distance "
      "plus " + integer(std::lround(rasterTolerance * 255)) + "/255 for rounding to " +
          integer(frame.colourBits) + " bits a channel and for llvmpipe's fixed-point "
          "arithmetic, so a pixel further than that from the blend fails the check.",
      "",
      "[One frame, step by step](frame.md) lists the calls that set this state.",
      "",
      "## The state every vertex meets",
      "",
      "Read back from GL after the second frame (`glGetLightfv`, `glGetMaterialfv`, "
      "`glGetFloatv`). Nothing changes it between frames but the material, which the frame "
      "sets for the cones and leaves in force.",
      "",
      "| | R | G | B | A |",
      "|---|---|---|---|---|",
      stateRow("light model ambient a_cs", s.modelAmbient),
      stateRow("light 0 ambient a_cl", s.lightAmbient),
      stateRow("light 0 diffuse d_cl", s.lightDiffuse),
      stateRow("light 0 specular s_cl", s.lightSpecular),
      stateRow("material emission e_cm", s.materialEmission),
      stateRow("material ambient a_cm (the cones')", s.materialAmbient),
      stateRow("material diffuse d_cm (the cones')", s.materialDiffuse),
      stateRow("material specular s_cm", s.materialSpecular),
      "",
      "Shininess " + num(s.materialShininess, 1) + ". Attenuation k0 = " +
          num(s.attenuation[0], 1) + ", k1 = " + num(s.attenuation[1], 1) + ", k2 = " +
          num(s.attenuation[2], 1) + ": the light that reaches distance d is divided by d. "
          "Two-sided lighting " + (s.twoSided ? "on" : "off") + ". The local viewer is off, "
          "so the eye counts as infinitely far along +z and every half vector uses the "
          "direction (0, 0, 1). There is no separate specular colour, so the specular is added "
          "before the texture modulates the colour. The marker and the axes are drawn through "
          "colour material (the ambient and diffuse of both faces follow the current colour); "
          "their specular and shininess are the cones', left by the previous frame.",
      "",
      "The frame's model-view matrix (the scene's own coordinates to eye coordinates, as "
      "`display` leaves it) and its projection; the viewport is (" + integer(vp[0]) + ", " +
          integer(vp[1]) + ", " + integer(vp[2]) + ", " + integer(vp[3]) +
          "), the part of the window above the panel.",
      "",
      matrixRows(frame.view),
      matrixRows(frame.projection),
      "The light is given at " + vec(scenePosition, 1) + " after the model-view matrix, so GL "
          "holds it in eye coordinates: model-view × " + vec(scenePosition, 1) + " = " +
          vec(point(frame.view, scenePosition)) + " (GL reads back " +
          vec({frame.lightEyePosition[0], frame.lightEyePosition[1], frame.lightEyePosition[2]},
              glDecimals) +
          ").",
      "",
  };
}

// Composes one paragraph from the reason the vertex was chosen, its place in the GLU mesh and the
// way its shape is drawn.
std::string identity(const WorkedVertex &w) {
  const QuadricVertex &q = w.vertex;
  std::string text = w.why + " It is slice " + integer(q.slice) + ", stack " +
                     integer(q.stack) + " of " + w.shape.name + ", `" + shapeCall(w.shape) + "`";
  // GLU_INSIDE is tied to the shape being a sphere and is not read from the shape, so a sphere
  // drawn with outside normals would need this text to change.
  if (w.shape.sphere != nullptr) text += " with `GLU_INSIDE`";
  text += w.shape.ownTransform.empty() ? ", drawn with no transform of its own"
                                       : ", drawn after `" + w.shape.ownTransform + "`";
  // A colour pointer marks a shape drawn through colour material; without one the text takes the
  // shape to use the cones' material and a texture.
  if (w.shape.colour != nullptr) {
    text += ", through colour material with the colour " +
            vec({w.shape.colour[0], w.shape.colour[1], w.shape.colour[2]}, 1);
  } else {
    // Texture indices start at 0, since lightingPage uses them as subscripts, and the page counts
    // from 1: index 0 is printed as texture 1.
    text += ", with the cones' material and texture " + integer(w.shape.texture + 1);
  }
  return text + ".";
}

// Follows the vertex from the shape's own coordinates to eye coordinates and then to the normal
// used for lighting. The normal printed under eye coordinates is the transformed one; N under
// facing comes from the lighting result, so for a back face it is the reversed one that later N·L
// and N·h figures refer to.
Lines geometry(const WorkedVertex &w) {
  const QuadricVertex &q = w.vertex;
  const LitVertex &l = w.lit;
  // GL reports a vertex once for each polygon that uses it, so this counts the polygons found
  // around the vertex and not separate vertices.
  const std::string count = integer(static_cast<long>(w.feedback.size()));
  return {
      "GLU gives it at " + vec(q.position) + " with the normal " + vec(q.normal) +
          " and the texture coordinates (" + num(q.s) + ", " + num(q.t) + "), in the shape's "
          "own coordinates.",
      "",
      std::string("**Eye coordinates.** ") +
          (w.shape.ownTransform.empty() ? "Through the frame's model-view matrix"
                                        : "Through the model-view matrix (the frame's, times "
                                          "the shape's own transform)") +
          ", the vertex is at " + vec(w.eye.position) + ". The normal goes through the "
          "inverse transpose of the matrix's upper 3 × 3: " + vec(w.eye.normal) +
          ", of length " + num(length(w.eye.normal)) + ".",
      "",
      w.eye.backFacing
          ? "**Facing.** GL reports the vertex in " + count + " polygons, all wound clockwise "
            "in the window: back faces. With two-sided lighting GL lights a back face with the "
            "back material (the same as the front here) and the normal turned round: N = " +
            vec(l.normal) + "."
          : "**Facing.** GL reports the vertex in " + count + " polygons, all wound "
            "counter-clockwise in the window: front faces, lit with the normal as it is, N = " +
            vec(l.normal) + ".",
      "",
  };
}

// Prints the terms in the order they are summed. Nearly all figures are taken from the finished
// LitVertex; what is worked out here is an intermediate value the reader needs to follow the step,
// and it has no effect on the colour.
Lines equation(const WorkedVertex &w, const Vec4 &modelAmbient) {
  const LitVertex &l = w.lit;
  const Material &m = w.material;
  const PositionalLight &p = w.light;
  // Worked out again so that the page can show the divisor beside the stored attenuation, so it
  // must use the same formula as the lighting calculation or the two printed numbers would
  // contradict each other. With k0 = 0, k1 = 1, k2 = 0 and d = 2 it is 2, and the attenuation 0.5.
  const double denominator = p.constantAttenuation + p.linearAttenuation * l.distance +
                             p.quadraticAttenuation * l.distance * l.distance;
  Lines out = {
      "**Distance and attenuation.** The light stands at " + vec(p.eyePosition) +
          ". VP, from the vertex to the light, is " + vec(p.eyePosition - w.eye.position) +
          ", so d = |VP| = " + num(l.distance) + " and L = VP / d = " + vec(l.toLight) +
          ". Attenuation = 1 / (k0 + k1·d + k2·d²) = 1 / " + num(denominator) + " = " +
          num(l.attenuation) + ".",
      "",
      "**Emission and ambient.** e_cm = " + rgb(l.emission) + ". a_cs·a_cm = " +
          rgb(modelAmbient) + " × " + rgb(m.ambient) + " = " + rgb(l.sceneAmbient) +
          ". The light's own ambient, attenuation × a_cl·a_cm = " + rgb(l.lightAmbient) + ".",
      "",
      "**Diffuse.** N·L = " + num(l.nDotL) + ". The light's diffuse as it arrives, "
          "attenuation × d_cl = " + rgb(l.diffuseReceived) + "; times max(N·L, 0) = " +
          num(std::max(l.nDotL, 0.0)) + " and the material's d_cm = " + rgb(m.diffuse) +
          ": " + rgb(l.diffuse) + ".",
      "",
  };
  // Strictly greater: at N·L = 0 the light only grazes the surface, and GL's equation drops the
  // specular term there too. Without this branch the page would show a power of N·h for a side the
  // light does not reach.
  if (l.nDotL > 0.0) {
    // The power and the result get nine decimals because high exponents make them tiny: 0.8 to the
    // 50th is 0.000014272, which six decimals would cut to 0.000014. The product with the specular
    // colours is printed as one number taken from the red channel, which stands for the three
    // channels while light and material specular are both grey.
    out.push_back("**Specular.** The half vector h = (L + (0, 0, 1)) / |L + (0, 0, 1)| = " +
                  vec(l.halfVector) + ". N·h = " + num(l.nDotH) + ", and max(N·h, 0)^" +
                  num(m.shininess, 0) + " = " + num(l.specularFactor, 9) +
                  ". Times attenuation × s_cl·s_cm = " +
                  num(l.attenuation * p.specular[0] * m.specular[0]) + ": " +
                  rgb(l.specular, 9) + ".");
  } else {
    out.push_back("**Specular.** N·L ≤ 0: the light does not reach this side, and GL adds no "
                  "specular whatever the half vector (h = " + vec(l.halfVector) +
                  ", N·h = " + num(l.nDotH) + "): " + rgb(l.specular) + ".");
  }
  out.push_back("");
  // Shows the sum before and after clamping, so a channel that saturates can be seen: a sum of 1.2
  // is followed by 1.0. Clamping comes before the texture step, so the texture multiplies the 1.0
  // and not the 1.2.
  out.push_back("**Sum and clamp.** e + ambient + light ambient + diffuse + specular = " +
                rgb(l.sum) + "; each channel clamped to [0, 1]: " + rgb(l.colour) +
                ", alpha " + num(l.colour[3], 1) + " (the diffuse material's).");
  out.push_back("");
  return out;
}

Lines texturing(const WorkedVertex &w, const TextureImage &image) {
  // The image is not looked at for an untextured shape, and the caller may then pass any texture.
  if (!w.textured) {
    return {"**Texture.** None: 2D texturing is off for this shape, so the fragment keeps the "
            "lit colour.",
            ""};
  }
  // This is the sample at the vertex's own texture coordinates; the one at the pixel's centre
  // belongs to the PixelModel and appears in comparison. In t10 the first digit is the column and
  // the second the row. With alpha 0.25 and beta 0.5 the weights are 0.375 for t00, 0.125 for t10,
  // 0.375 for t01 and 0.125 for t11.
  const LinearSample &t = w.sample;
  return {
      "**Texture.** Texture " + integer(w.shape.texture + 1) + " is " + integer(image.width) +
          " × " + integer(image.height) + " texels, filtered with `GL_LINEAR` and repeated. At "
          "(s, t) = (" + num(w.vertex.s) + ", " + num(w.vertex.t) + ") the filter takes "
          "columns " + integer(t.i0) + " and " + integer(t.i1) + ", rows " + integer(t.j0) +
          " and " + integer(t.j1) + " (texel centres lie at half-integers of s·" +
          integer(image.width) + " and t·" + integer(image.height) + "), weighted " +
          num(t.alpha, 4) + " towards column " + integer(t.i1) + " and " + num(t.beta, 4) +
          " towards row " + integer(t.j1) + ":",
      "",
      "| texel | R | G | B |",
      "|---|---|---|---|",
      "| (" + integer(t.i0) + ", " + integer(t.j0) + ") | " + num(t.t00[0], 4) + " | " +
          num(t.t00[1], 4) + " | " + num(t.t00[2], 4) + " |",
      "| (" + integer(t.i1) + ", " + integer(t.j0) + ") | " + num(t.t10[0], 4) + " | " +
          num(t.t10[1], 4) + " | " + num(t.t10[2], 4) + " |",
      "| (" + integer(t.i0) + ", " + integer(t.j1) + ") | " + num(t.t01[0], 4) + " | " +
          num(t.t01[1], 4) + " | " + num(t.t01[2], 4) + " |",
      "| (" + integer(t.i1) + ", " + integer(t.j1) + ") | " + num(t.t11[0], 4) + " | " +
          num(t.t11[1], 4) + " | " + num(t.t11[2], 4) + " |",
      "| filtered | " + num(t.filtered[0]) + " | " + num(t.filtered[1]) + " | " +
          num(t.filtered[2]) + " |",
      "",
      "Modulate (GL's initial texture environment) multiplies the lit colour by it, channel by "
      "channel: " + rgb(w.lit.colour) + " × " + vec(t.filtered) + " = " + rgb(w.handPixel) +
          ".",
      "",
  };
}

// A vertex on the texture's edge: repeating, the filter takes half its colour from the far
// edge's texels, which a pixel centre just inside the edge hardly uses.
std::string edgeNote(const WorkedVertex &w) {
  const LinearSample &t = w.sample;
  // The second texel normally follows the first, so a smaller index means that repeating wrapped
  // it: in a texture 256 texels wide, column 255 is paired with column 0.
  const bool rows = t.j1 < t.j0, columns = t.i1 < t.i0;
  // Away from the edges there is nothing to explain, and the empty string leaves the sentence in
  // comparison as it is.
  if (!rows && !columns) return "";
  // At a corner both directions wrap, and then the row alone is named.
  const std::string which = rows ? "row " + integer(t.j1) + " at the other edge with row " +
                                       integer(t.j0)
                                 : "column " + integer(t.i1) + " at the other edge with column " +
                                       integer(t.i0);
  // Opens with a colon because it continues the sentence that ends in "the vertex's own textured
  // colour"; the full stop is added by the caller.
  return ": the vertex lies on the texture's edge, where `GL_REPEAT` has the filter blend " +
         which + ", while the pixel's centre, a fraction of a texel inside, takes hardly "
         "anything from the other edge";
}

// Turns channels in the range 0 to 1 back into bytes, rounding to the nearest because the stored
// fraction may lie slightly to either side: 0.2 gives 51.
std::string pixelBytes(const Vec3 &p) {
  auto byte = [](double v) { return integer(std::lround(v * 255.0)); };
  return byte(p[0]) + ", " + byte(p[1]) + ", " + byte(p[2]);
}

// Sets the hand colour, GL's colour and the pixel side by side, then explains the distance between
// pixel and vertex. For a hidden vertex it stops after the reason, since its pixel shows something
// else.
Lines comparison(const WorkedVertex &w, int colourBits) {
  // The alpha of 1 just fills the fourth place; the row for the pixel is printed with three
  // channels, so it does not reach the page.
  const Vec4 pixel = {w.pixel[0], w.pixel[1], w.pixel[2], 1.0};
  Lines out = {
      "**The pixel.** The vertex lands at window position (" + num(w.window[0], 3) + ", " +
          num(w.window[1], 3) + "), depth " + num(w.window[2]) + ": in pixel (" +
          integer(w.pixelX) + ", " + integer(w.pixelY) + "), counted from the window's "
          "bottom left, whose depth in the frame is " + num(w.pixelDepth, glDecimals + 2) +
          (w.visible ? ": the vertex's own surface." : "."),
      "",
      "| | R | G | B | A |",
      "|---|---|---|---|---|",
      colourRow("by hand", w.lit.colour),
      colourRow("GL (feedback)", w.glColour, 4, true),
  };
  // Three channels, because the texture step is worked out for red, green and blue; the lit alpha
  // is in the first row.
  if (w.textured) out.push_back(colourRow("by hand, textured", w.handPixel, 3));
  out.push_back(colourRow("the pixel (" + pixelBytes(w.pixel) + " / 255)", pixel, 3, true));
  out.push_back("");
  // The number of reports is mentioned when there is more than one, as the difference then covers
  // them together and not one chosen report.
  out.push_back("The largest difference between hand and GL, in any channel" +
                (w.feedback.size() > 1 ? " of any of GL's " +
                                             integer(static_cast<long>(w.feedback.size())) +
                                             " reports of the vertex"
                                       : std::string("")) +
                ": " + difference(w.glDifference) + ". GL's figures are given to " +
                integer(glDecimals) + " decimals, as its last digits depend on the CPU.");
  out.push_back("");
  // This return must stay ahead of the use of the model below: a vertex may have no model, as
  // listCandidates allows for, and the text that follows reads it unconditionally.
  if (!w.visible) {
    out.push_back("The vertex is hidden: the frame's depth at its pixel is nearer than its "
                  "own, because the textured cones, which stand on the origin around the axes' "
                  "bases, are drawn in front of it. GL lights it all the same (its feedback "
                  "colour is above), but the pixel is another surface's, so it is not compared.");
    out.push_back("");
    return out;
  }
  const PixelModel &m = *w.model;
  // Pixel (320, 240) covers 320 to 321 and 240 to 241, so its centre is (320.5, 240.5). A vertex
  // at (320.2, 240.9) is then hypot(0.3, 0.4) = 0.5 pixel away.
  const double cx = w.pixelX + 0.5, cy = w.pixelY + 0.5;
  // The tolerance is printed as modelShift plus rasterTolerance but its total is read from
  // pixelTolerance, so the code that fills in pixelTolerance has to keep to that sum for the line
  // to add up.
  out.push_back(
      "Why the pixel is not the vertex's colour: GL lights vertices, not pixels. The pixel's "
      "centre (" + num(cx, 1) + ", " + num(cy, 1) + ") lies " +
      num(std::hypot(cx - w.window[0], cy - w.window[1]), 3) + " pixel from the vertex, inside "
      "the triangle with corners (" + num(m.corners[0][0], 1) + ", " + num(m.corners[0][1], 1) +
      "), (" + num(m.corners[1][0], 1) + ", " + num(m.corners[1][1], 1) + ") and (" +
      num(m.corners[2][0], 1) + ", " + num(m.corners[2][1], 1) + ") in GL's feedback. There "
      "the rasteriser "
      "blends the corners' colours" + (w.textured ? " and texture coordinates" : "") +
      ", in proportion to 1/w (perspective-correct), with the weights " + num(m.weights[0], 3) +
      ", " + num(m.weights[1], 3) + " and " + num(m.weights[2], 3) + ": the colour " +
      rgb(m.colour, glDecimals) +
      (w.textured ? " and (s, t) = (" + num(m.s, glDecimals) + ", " + num(m.t, glDecimals) +
                        "), where the filter gives " + vec(m.sample.filtered, glDecimals) +
                        ", so the fragment is " + rgb(m.texturedColour, glDecimals)
                  : std::string("")) +
      ". That lies " + num(w.modelShift, 4) + " from the vertex's own" +
      (w.textured ? " textured" : "") + " colour" +
      (w.textured ? edgeNote(w) : std::string("")) +
      ". The pixel may lie up to " + num(rasterTolerance, 4) + " (" + integer(std::lround(rasterTolerance * 255)) + "/255) from that fragment: "
      "half a step of rounding to " + integer(colourBits) + " bits a channel, and a step or two from llvmpipe's "
      "fixed-point interpolation and filter weights. So the tolerance for this pixel, against "
      "the vertex's hand colour, is the two added: " + num(w.modelShift, 4) + " + " +
      num(rasterTolerance, 4) + " = " + num(w.pixelTolerance, 4) + ". The pixel differs from "
      "the vertex's hand colour by " + num(w.pixelDifference, 3) + ".");
  out.push_back("");
  return out;
}

// One row for each vertex in the order of the sections above, so the numbers here match those in
// the headings.
Lines summary(const std::vector<WorkedVertex> &vertices) {
  Lines out = {
      "## All " + integer(static_cast<long>(vertices.size())) + " side by side",
      "",
      "| vertex | by hand (R, G, B) | GL (R, G, B) | hand − GL | pixel | pixel − hand (textured) | "
      "tolerance |",
      "|---|---|---|---|---|---|---|",
  };
  int number = 1;
  for (const WorkedVertex &w : vertices) {
    out.push_back("| " + integer(number++) + ". " + w.heading + " | " + shortRgb(w.lit.colour) +
                  " | " + shortRgb(w.glColour) + " | " + difference(w.glDifference) +
                  " | " + vec(w.pixel, glDecimals) + " | " +
                  (w.visible ? num(w.pixelDifference, 3) : std::string("hidden")) + " | " +
                  (w.visible ? num(w.pixelTolerance, 4) : std::string("—")) + " |");
  }
  out.push_back("");
  return out;
}

// Builds the complete page as one string, with no time, path or machine name put in, so that runs
// on the same scene can be compared as text.
std::string lightingPage(const CapturedFrame &frame, const std::vector<WorkedVertex> &vertices) {
  Lines page = introduction(frame);
  // Where each vertex lands, before its numbers.
  page.push_back("![The frame at rest, each worked vertex ringed and numbered where it lands](" +
                 std::string(vertexPicture) + ")");
  page.push_back("");
  int number = 1;
  for (const WorkedVertex &w : vertices) {
    // The five parts run from identity to pixel, each using quantities the one before has
    // introduced. The number goes up once for each vertex, in the heading.
    const Lines parts[] = {
        {"## " + std::to_string(number++) + ". " + w.heading, "", identity(w), ""},
        geometry(w),
        equation(w, frame.state.modelAmbient),
        texturing(w, frame.textures[w.textured ? w.shape.texture : 0]),
        comparison(w, frame.colourBits),
    };
    for (const Lines &part : parts) page.insert(page.end(), part.begin(), part.end());
  }
  const Lines last = summary(vertices);
  page.insert(page.end(), last.begin(), last.end());
  // The parts end in blank lines, so the loop below strips newlines from the end until one is
  // left: a text ending in three loses two.
  std::string text = join(page);
  while (text.size() > 1 && text[text.size() - 2] == '\n') text.pop_back();
  return text;
}

// What the run checks, writes and compares.

bool agrees(const WorkedVertex &w) {
  // The checks run one after another with no early return, so a single run reports each way in
  // which this vertex disagrees.
  bool ok = true;
  // Written as not (difference <= tolerance) so that a NaN fails: a plain difference > tolerance
  // would be false for NaN and let it pass. The two checks below are written the same way.
  if (!(w.glDifference <= glTolerance)) {
    std::fprintf(stderr, "lighting-walkthrough: %s: the hand colour differs from GL's by %g\n",
                 w.heading.c_str(), w.glDifference);
    ok = false;
  }
  // Compares the pixel with the colour blended at its own centre, where rounding and fixed-point
  // arithmetic are the allowance. A hidden vertex skips this and the next check, as another
  // surface covers its pixel.
  if (w.visible && !(w.modelDifference <= rasterTolerance)) {
    std::fprintf(stderr,
                 "lighting-walkthrough: %s: the pixel differs from the colour the rasteriser "
                 "is modelled to give it by %g, more than %g\n",
                 w.heading.c_str(), w.modelDifference, rasterTolerance);
    ok = false;
  }
  // Compares the same pixel with the vertex's own hand colour, using a limit that differs from
  // vertex to vertex because it includes how far the blend moves the colour.
  if (w.visible && !(w.pixelDifference <= w.pixelTolerance)) {
    std::fprintf(stderr,
                 "lighting-walkthrough: %s: the pixel differs from the hand colour by %g, "
                 "more than the %g allowed\n",
                 w.heading.c_str(), w.pixelDifference, w.pixelTolerance);
    ok = false;
  }
  return ok;
}

// Works through the vertices GL lit and prints three lines for each on standard output. Nothing is
// checked here: differences are shown as raw figures, so unlike the page the output may vary in
// its last digits between CPUs.
void listCandidates(const CapturedFrame &frame) {
  for (const WorkedVertex &w : workEveryVertex(frame)) {
    std::printf("%-18s slice %2d stack %2d  window (%7.2f, %7.2f, %.6f)  %s  %s\n",
                w.shape.name.c_str(), w.vertex.slice, w.vertex.stack, w.window[0], w.window[1],
                w.window[2], w.eye.backFacing ? "back " : "front",
                w.visible ? "in view" : "hidden");
    std::printf("    N.L %+.4f  N.h %+.4f  specular factor %.6f  hand %s  GL %s  (%.1e apart, "
                "%zu reports)\n",
                w.lit.nDotL, w.lit.nDotH, w.lit.specularFactor, rgb(w.lit.colour, 4).c_str(),
                rgb(w.glColour, 4).c_str(), w.glDifference, w.feedback.size());
    // For a vertex with no triangle found around its pixel's centre, the distance from the
    // rasteriser's colour has no model behind it; the note in brackets tells the two cases apart.
    std::printf("    pixel %s  %.4f from the hand colour, %.4f from the rasteriser's (%s)\n",
                vec(w.pixel, 4).c_str(), w.pixelDifference, w.modelDifference,
                w.model ? "modelled" : "no triangle found");
  }
}

bool writePage(const std::string &path, const CapturedFrame &frame,
               const std::vector<WorkedVertex> &vertices) {
  // Binary mode keeps the newlines as they are on any platform, so the bytes match a committed
  // page. The stream does not create folders: PAGE's own folder must exist already.
  std::ofstream page(path, std::ios::binary);
  page << lightingPage(frame, vertices);
  // One test covers opening, writing and flushing: a failed open or write leaves the stream in a
  // failed state, in which later output does nothing and flush still reports failure.
  if (page.flush()) return true;
  std::fprintf(stderr, "lighting-walkthrough: could not write %s\n", path.c_str());
  return false;
}

bool writePicture(const std::string &pagePath, const CapturedFrame &frame,
                  const std::vector<WorkedVertex> &vertices) {
  std::vector<std::pair<int, int>> pixels;
  // Hidden vertices are marked too, and the pixels keep the order of the page's sections.
  for (const WorkedVertex &w : vertices) pixels.emplace_back(w.pixelX, w.pixelY);
  // Resolved against the page's folder so that the link in the page finds it: for out/page.md the
  // picture goes to out/lighting/vertices.png, and for a bare page.md to lighting/vertices.png in
  // the current folder.
  const std::filesystem::path path =
      std::filesystem::path(pagePath).parent_path() / vertexPicture;
  // An error here is not reported separately: if the folder cannot be made, writing the PNG fails
  // just below and gives the message. A folder that exists already is no error.
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path(), ignored);
  if (markedFrame(frame, pixels).writePng(path.string())) return true;
  std::fprintf(stderr, "lighting-walkthrough: could not write %s\n", path.string().c_str());
  return false;
}

// As the frame walkthrough holds its pictures: a pixel differs when a channel moves by more
// than 3 %, and at most 0.5 % of the pixels may differ. llvmpipe's rounding may move a few
// pixels between CPUs; a moved vertex or a changed colour moves thousands.
constexpr int pictureChannelTolerance = 8;
// For a picture of 800 × 600, which is 480000 pixels, up to 2400 may differ.
constexpr double pictureDifferingShare = 0.005;

// True when the pictures match within the two limits above. An unreadable file, a difference in
// size or too many differing pixels gives false and a message on standard error.
bool samePicture(const std::string &committedPath, const std::string &madePath) {
  const std::optional<e2e::Image> committed = e2e::readPng(committedPath);
  const std::optional<e2e::Image> made = e2e::readPng(madePath);
  if (!committed || !made) {
    // Names one file: the committed picture if that could not be read, even when both failed, and
    // otherwise the made one.
    std::fprintf(stderr, "lighting-walkthrough: could not read %s\n",
                 (committed ? madePath : committedPath).c_str());
    return false;
  }
  // Holds no count when the sizes differ, so it has to be tested before it is dereferenced; an
  // empty result and a count that is too high get separate messages below.
  const std::optional<long> differing =
      e2e::differingPixels(*committed, *made, pictureChannelTolerance);
  // The cast comes before the multiplication, so the product is computed as a long and not as an
  // int.
  const long pixels = static_cast<long>(made->width) * made->height;
  if (differing && *differing <= pictureDifferingShare * pixels) return true;
  if (differing)
    std::fprintf(stderr, "lighting-walkthrough: %ld of %ld pixels differ\n", *differing, pixels);
  else
    std::fprintf(stderr, "lighting-walkthrough: the pictures differ in size\n");
  return false;
}

}  // namespace

}  // namespace lighting

// Exits with 0 on success, 1 when a check, a comparison or a write fails, and 2 for a wrong number
// of arguments.
int main(int argc, char **argv) {
  // Handled before anything is captured, which is what lets the comparison run without a display
  // or the textures.
  if (argc == 4 && std::strcmp(argv[1], "--compare") == 0)
    return lighting::samePicture(argv[2], argv[3]) ? 0 : 1;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PAGE | --list | --compare COMMITTED MADE\n", argv[0]);
    return 2;
  }
  // Needed by both remaining modes. From here on the run depends on $DISPLAY and on the textures
  // in the current folder.
  const lighting::CapturedFrame frame = lighting::captureFrameAtRest();
  if (std::strcmp(argv[1], "--list") == 0) {
    lighting::listCandidates(frame);
    return 0;
  }
  std::fprintf(stderr, "lighting-walkthrough: working %zu feedback polygons through by hand\n",
               frame.polygons.size());
  // The order of this vector fixes the numbering in the headings, the summary and the list of
  // marked pixels.
  const std::vector<lighting::WorkedVertex> vertices = lighting::chooseWorkedVertices(frame);
  bool ok = true;
  for (const lighting::WorkedVertex &w : vertices) {
    // Progress goes to standard error, which leaves standard output to --list.
    std::fprintf(stderr, "lighting-walkthrough: %s: hand %s, GL %s (%.2g apart), pixel %s\n",
                 w.heading.c_str(), lighting::rgb(w.lit.colour, 4).c_str(),
                 lighting::rgb(w.glColour, 4).c_str(), w.glDifference,
                 lighting::vec(w.pixel, 4).c_str());
    // agrees stands first so that it runs even after an earlier vertex has failed; with ok first,
    // the short circuit would skip the remaining checks and their messages.
    ok = lighting::agrees(w) && ok;
  }
  // Both files are written even when a check has failed, so the figures and picture behind the
  // failure can be looked at. The picture is not attempted if the page could not be written.
  const bool written = lighting::writePage(argv[1], frame, vertices) &&
                       lighting::writePicture(argv[1], frame, vertices);
  return ok && written ? 0 : 1;
}
