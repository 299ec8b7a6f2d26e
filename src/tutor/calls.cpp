/*
 * Builds a listing of the scene's GL calls in which chosen arguments can be changed, and prints it
 * with the values of the moment. A Builder gathers pieces into lines: fixed text, text worked out
 * on demand, and cells that read and write the shared `live` state through references. The listing
 * is built once, on first use, and holds no copy of a changeable value, so every later reading of
 * it shows the current state. Edits enter through Cell::change(), which wraps or clamps them
 * before the cell's setter runs.
 */
#include "calls.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

#include "app/shared_state.h"
#include "platform/opengl.h"
#include "live_scene.h"

namespace tutor {

namespace {

std::string printedNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The range and step, as the line under the pane tells them after the meaning.
std::string rangeOf(double lo, double hi, double step) {
  // For the near plane this gives "; 0.01 to 10, by 0.01 a pixel of drag".
  return "; " + printedNumber(lo) + " to " + printedNumber(hi) + ", by " + printedNumber(step) +
         " a pixel of drag";
}

// A cell bound to `value` by reference: the getter and setter outlive this call, so `value` must
// live as long as the listing does. Every caller passes a part of `live`. The setter does not
// check the range; Cell::change() has done so by then.
template <typename Value>
Cell number(const std::string &meaning, Value &value, double lo, double hi, double step) {
  Cell cell;
  cell.meaning = meaning + rangeOf(lo, hi, step);
  cell.lo = lo, cell.hi = hi, cell.step = step;
  cell.get = [&value] { return static_cast<double>(value); };
  cell.set = [&value](double v) {
    if constexpr (std::is_integral_v<Value>) {
      // Rounds rather than truncates, so that 10.9999 left by fractional steps becomes 11, not 10.
      value = static_cast<Value>(std::lround(v));
    } else {
      value = static_cast<Value>(v);
    }
  };
  return cell;
}

// A two-state cell over a bool. The state doubles as the index into `names`, so the name for false
// comes first and the one for true second.
Cell onOff(const std::string &meaning, bool &value, std::vector<std::string> names) {
  Cell cell;
  cell.meaning = meaning + "; a press switches it";
  cell.hi = 1;
  cell.names = std::move(names);
  cell.get = [&value] { return value ? 1.0 : 0.0; };
  cell.set = [&value](double v) { value = v != 0.0; };
  return cell;
}

const std::vector<std::string> enableNames = {"glDisable", "glEnable"};

// Collects the listing through chained calls. Pieces gather in line_ until end() moves them into
// the listing; pieces with no end() after them would not appear in it.
class Builder {
public:
  Builder &text(const std::string &text) {
    // The string is captured by value because the argument is often a temporary that is gone
    // before the piece is read.
    line_.push_back({[text] { return text; }});
    return *this;
  }
  Builder &shown(std::function<std::string()> text) {
    line_.push_back({std::move(text)});
    return *this;
  }
  Builder &cell(Cell cell) {
    calls_.cells.push_back(std::move(cell));
    // The piece holds the cell's index, not a pointer, as the vector may move its cells while it
    // grows. Its text function is null; textOf() looks at the index first and so never calls it.
    line_.push_back({nullptr, static_cast<int>(calls_.cells.size()) - 1});
    return *this;
  }
  // R, G and B as cells within [0, hi], A as it is.
  Builder &colour(const std::string &meaning, scene::Colour &c, double hi, double step) {
    // With the scene's starting model ambient the pieces read "(GLfloat[]){0.6, 0.6, 0.6, 1}". The
    // loop adds the comma after blue too, which leaves alpha to follow directly.
    text("(GLfloat[]){");
    const char *channels[] = {"red", "green", "blue"};
    for (int k = 0; k < 3; ++k) {
      cell(number(meaning + ", " + channels[k], c[k], 0.0, hi, step)).text(", ");
    }
    return shown([&c] { return printedNumber(c[3]); }).text("}");
  }
  Builder &end() {
    calls_.lines.push_back(std::move(line_));
    line_.clear();
    return *this;
  }
  // Moves the listing out, so the builder is spent afterwards.
  Calls built() { return std::move(calls_); }

private:
  Calls calls_;
  Line line_;
};

// The three factors must never all be 0: a factor's low end rises by a step while the other
// two are 0.
Cell attenuation(const std::string &meaning, GLfloat &factor, GLfloat &other1, GLfloat &other2,
                 double hi, double step) {
  Cell cell = number(meaning + " (never all three 0)", factor, 0.0, hi, step);
  // Asked anew at each change, as the other factors may have moved since. From the starting 0, 1,
  // 0, linear stops at 0.05 while constant and quadratic may be 0; once constant is raised, linear
  // can go down to 0. With all three at 0 the light would be divided by 0.
  cell.lowest = [&other1, &other2, step] { return other1 == 0 && other2 == 0 ? step : 0.0; };
  return cell;
}

// Lists the set-up calls. The cells act on two parts of `live`: the scene's numbers, and the
// switches for states that those numbers do not cover.
void setUpLines(Builder &b) {
  scene::Numbers &n = live.numbers;
  Switches &s = live.switches;
  b.text("/* initRendering() */").end();
  b.text("glFrontFace(GL_CCW); glDepthFunc(GL_LEQUAL);").end();
  b.cell(onOff("The depth test: nearer surfaces hide those behind", s.depthTest, enableNames))
      .text("(GL_DEPTH_TEST);")
      .end();
  b.text("glLightModelfv(GL_LIGHT_MODEL_AMBIENT,").end();
  b.text("    ")
      .colour("The light model's ambient, which lights every surface", n.modelAmbient, 2.0, 0.01)
      .text(");")
      .end();
  Cell twoSided = number("Two-sided lighting: 1 lights back faces with their normal turned round",
                         n.twoSided, 0.0, 1.0, 1.0);
  b.text("glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, ").cell(twoSided).text(");").end();
  b.text("glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, ")
      .cell(onOff("Local viewer: the highlight reckoned from the eye, not from along +z",
                  s.localViewer, {"GL_FALSE", "GL_TRUE"}))
      .text(");")
      .end();
  b.text("glLightfv(GL_LIGHT0, GL_AMBIENT, ")
      .colour("Light 0's own ambient", n.lightAmbient, 10.0, 0.1)
      .text(");")
      .end();
  b.text("glLightfv(GL_LIGHT0, GL_DIFFUSE, ")
      .colour("Light 0's diffuse, before attenuation", n.lightDiffuse, 10.0, 0.1)
      .text(");")
      .end();
  b.text("glLightfv(GL_LIGHT0, GL_SPECULAR, ")
      .colour("Light 0's specular, before attenuation", n.lightSpecular, 10.0, 0.1)
      .text(");")
      .end();
  b.text("glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, ")
      .cell(attenuation("The light divided by constant + linear d + quadratic d^2: constant",
                        n.constantAttenuation, n.linearAttenuation, n.quadraticAttenuation, 2.0,
                        0.05))
      .text(");")
      .end();
  b.text("glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, ")
      .cell(attenuation("The light divided by constant + linear d + quadratic d^2: linear",
                        n.linearAttenuation, n.constantAttenuation, n.quadraticAttenuation, 2.0,
                        0.05))
      .text(");")
      .end();
  b.text("glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, ")
      .cell(attenuation("The light divided by constant + linear d + quadratic d^2: quadratic",
                        n.quadraticAttenuation, n.constantAttenuation, n.linearAttenuation, 1.0,
                        0.01))
      .text(");")
      .end();
  b.cell(onOff("Lighting: off, each vertex takes the current colour as it is", s.lighting,
               enableNames))
      .text("(GL_LIGHTING);")
      .end();
  b.text("glEnable(GL_LIGHT0);").end();
  b.text("glShadeModel(")
      .cell(onOff("Smooth shading blends the vertices' colours; flat gives each polygon one",
                  s.smoothShading, {"GL_FLAT", "GL_SMOOTH"}))
      .text(");")
      .end();
  // Built by hand because it has three states. The enum's value serves as the index into `names`,
  // so the names must stand in the order of TextureEnvironment's values.
  Cell environment;
  environment.meaning =
      "How a texel meets the lit colour: times it, over it, or in its place; a press cycles";
  environment.hi = 2;
  environment.names = {"GL_MODULATE", "GL_DECAL", "GL_REPLACE"};
  // Capturing by reference is sound after this function returns: `s` is itself a reference, so the
  // lambda reaches `live.switches`, not a local object.
  environment.get = [&] { return static_cast<double>(s.textureEnvironment); };
  environment.set = [&](double v) { s.textureEnvironment = static_cast<TextureEnvironment>(v); };
  b.text("glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, ").cell(environment).text(");").end();
}

void viewLines(Builder &b) {
  scene::Numbers &n = live.numbers;
  b.text("/* display() */").end();
  b.text("GLUquadric *q = gluNewQuadric(); gluQuadricTexture(q, GL_TRUE);").end();
  b.text("glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);").end();
  b.text("glMatrixMode(GL_PROJECTION); glLoadIdentity();").end();
  // Worked out at each reading, so it follows both the half height and the window's aspect ratio.
  // Of glFrustum's first four arguments only the top is a cell; the other three are derived from
  // it.
  const auto halfWidth = [&] { return printedNumber(n.frustumHalfHeight * aspectRatio); };
  Cell halfHeight = number("glFrustum's top: half the view's height at the near plane",
                           n.frustumHalfHeight, 0.005, 0.2, 0.001);
  b.text("glFrustum(-").shown(halfWidth).text(", ").shown(halfWidth).text(", -");
  b.shown([&] { return printedNumber(n.frustumHalfHeight); }).text(", ").cell(halfHeight);
  b.text(",").end();
  // The near plane's range ends at 10 and the far plane's starts at 11, so no pair of edits can
  // make them meet or cross. The near plane also stays above 0, as glFrustum requires.
  b.text("          ")
      .cell(number("The near plane's distance: nearer is clipped", n.nearPlane, 0.01, 10.0, 0.01))
      .text(", ")
      .cell(number("The far plane's distance: farther is clipped", n.farPlane, 11.0, 100.0, 0.5))
      .text(");")
      .end();
  b.text("glMatrixMode(GL_MODELVIEW); glLoadIdentity();").end();
  b.text("glTranslated(0, 0, -")
      .cell(number("The eye's distance from the scene's origin", n.eyeDistance, 0.0, 100.0, 0.5))
      .text(");")
      .end();
  b.text("glTranslatef(0, 0, -")
      .shown([] { return printedNumber(sceneOffset[2]); })
      .text(");  /* Zoom */")
      .end();
  b.text("glRotated(")
      .cell(number("The fixed tilt, degrees about x", n.viewTilt.degrees, -180.0, 180.0, 1.0))
      .text(", 1, 0, 0);")
      .end();
  b.text("glRotated(")
      .cell(number("The fixed turn, degrees about y", n.viewTurn.degrees, -180.0, 180.0, 1.0))
      .text(", 0, 1, 0);")
      .end();
  for (int row = 0; row < 4; ++row) {
    b.text(row == 0 ? "glMultMatrixf((GLfloat[]){" : "                         ");
    // `row` is captured by value, since the loop is over when the text is read. The numbers come
    // in memory order, so each printed line is one column of the matrix, as glMultMatrixf takes
    // it.
    b.shown([row] {
      std::string text;
      for (int col = 0; col < 4; ++col) {
        // A comma follows each number but the sixteenth, which the closing brace follows.
        text += printedNumber(viewRotation[row * 4 + col]) + (row == 3 && col == 3 ? "" : ", ");
      }
      return text;
    });
    b.text(row == 3 ? "});  /* Rotacao */" : "").end();
  }
}

void lightLines(Builder &b) {
  scene::Numbers &n = live.numbers;
  b.text("glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);").end();
  b.cell(onOff("Colour material: the marker's and the axes' glColor as their material",
               n.colourMaterial, enableNames))
      .text("(GL_COLOR_MATERIAL);")
      .end();
  b.text("glLightfv(GL_LIGHT0, GL_POSITION, (GLfloat[]){")
      .cell(number("The light's x, in the scene's coordinates", n.lightX, -20.0, 20.0, 0.1))
      .text(", ")
      .cell(number("The light's y", n.lightY, -20.0, 20.0, 0.1))
      .text(", ")
      .cell(number("The light's z", n.lightZ, -20.0, 20.0, 0.1))
      .text(", ")
      .cell(number("w: 1 a light at (x, y, z), 0 one infinitely far that way", n.lightW, 0.0, 1.0,
                   1.0))
      .text("});")
      .end();
  b.text("glColor3f(1, 1, 0); gluQuadricOrientation(q, GLU_INSIDE);").end();
  // The marker's position is text derived from the light's cells, so moving the light changes both
  // lines together. The sphere's 0.4, 8, 16 are typed in, and have to be kept equal to
  // scene::lightMarker by hand.
  b.text("glPushMatrix(); glTranslated(")
      .shown([&] {
        return printedNumber(n.lightX) + ", " + printedNumber(n.lightY) + ", " +
               printedNumber(n.lightZ);
      })
      .text("); gluSphere(q, 0.4, 8, 16);")
      .end();
  b.text("glPopMatrix(); gluQuadricOrientation(q, GLU_OUTSIDE);").end();
  // The axes' colours, turns and cone sizes are fixed text that repeats constants of the scene; a
  // change to those must be repeated here.
  b.text("glColor3f(1, 0, 0); glPushMatrix(); glRotated(90, 0, 1, 0);").end();
  b.text("  gluCylinder(q, 0.2, 0, 16, 8, 1); glPopMatrix();").end();
  b.text("glColor3f(0, 1, 0); glPushMatrix(); glRotated(-90, 1, 0, 0);").end();
  b.text("  gluCylinder(q, 0.2, 0, 16, 8, 1); glPopMatrix();").end();
  b.text("glColor3f(0, 0, 1); glPushMatrix();").end();
  b.text("  gluCylinder(q, 0.2, 0, 16, 8, 1); glPopMatrix();").end();
}

void coneLines(Builder &b) {
  scene::Numbers &n = live.numbers;
  b.text("glDisable(GL_COLOR_MATERIAL);").end();
  // GL accepts a shininess from 0 to 128 only, and the cell's range is exactly that.
  b.text("glMaterialfv(GL_FRONT_AND_BACK, GL_SHININESS, (GLfloat[]){")
      .cell(number("The cones' shininess: the higher, the smaller the highlight", n.coneShininess,
                   0.0, 128.0, 1.0))
      .text("});")
      .end();
  b.text("glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR,").end();
  b.text("    ").colour("The cones' specular", n.coneSpecular, 1.0, 0.01).text(");").end();
  b.text("glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE,").end();
  b.text("    ").colour("The cones' diffuse", n.coneDiffuse, 1.0, 0.01).text(");").end();
  b.text("glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT,").end();
  b.text("    ").colour("The cones' ambient", n.coneAmbient, 1.0, 0.01).text(");").end();
  b.text("glPushMatrix();").end();
  b.text("  ")
      .cell(onOff("2D texturing of the two cones", n.texturing, enableNames))
      .text("(GL_TEXTURE_2D);")
      .end();
  // The two cones share their slices and stacks.
  Cell slices = number("The cones' slices, around the axis", n.innerCone.slices, 3.0, 64.0, 1.0);
  // Replaces the setter from number() so that one edit reaches both cones. The getter still reads
  // the inner cone alone, which is enough while the two are changed only together.
  slices.set = [&](double v) { n.innerCone.slices = n.outerCone.slices = std::lround(v); };
  Cell stacks = number("The cones' stacks, along the axis", n.innerCone.stacks, 1.0, 32.0, 1.0);
  stacks.set = [&](double v) { n.innerCone.stacks = n.outerCone.stacks = std::lround(v); };
  b.text("  glBindTexture(GL_TEXTURE_2D, 1); gluCylinder(q, 1.5, 0.5, 10, ")
      .cell(slices)
      .text(", ")
      .cell(stacks)
      .text(");")
      .end();
  // The outer cone's slices and stacks are shown as plain text: they follow the cells of the line
  // above.
  b.text("  glBindTexture(GL_TEXTURE_2D, 2); gluCylinder(q, 3, 1, 10, ")
      .shown([&] { return printedNumber(n.outerCone.slices); })
      .text(", ")
      .shown([&] { return printedNumber(n.outerCone.stacks); })
      .text(");")
      .end();
  b.text("glPopMatrix();").end();
  b.text("glDisable(GL_TEXTURE_2D);").end();
  b.text("gluDeleteQuadric(q); glutSwapBuffers(); glFlush();").end();
}

// The order of these four calls is the order of the printed lines and of the cells' indices. Only
// references are bound here; no value of `live` is read yet.
Calls build() {
  Builder b;
  setUpLines(b);
  viewLines(b);
  lightLines(b);
  coneLines(b);
  return b.built();
}

}  // namespace

std::string Cell::shown() const {
  const double value = get();
  if (!isSwitch()) return printedNumber(value);
  // A switch's value is an index into its names; rounding makes it whole, and the remainder keeps
  // it inside the list.
  return names[static_cast<size_t>(std::lround(value)) % names.size()];
}

// Const because the cell itself does not change: the setter writes through its reference. That
// lets calls() hand out the listing as const and still have its values edited.
void Cell::change(double value) const {
  if (isSwitch()) {
    const long count = static_cast<long>(names.size());
    set(static_cast<double>(((std::lround(value) % count) + count) % count));
    return;
  }
  set(std::clamp(value, low(), hi));
}

const Calls &calls() {
  // Initialised by the first call and kept until the program ends, so indices and references to
  // cells stay valid. build() must not call textOf() on a cell's piece, which would come back here
  // before the initialisation is over.
  static const Calls built = build();
  return built;
}

std::string textOf(const Piece &piece) {
  return piece.cell >= 0 ? calls().cells[static_cast<size_t>(piece.cell)].shown() : piece.text();
}

std::string textOf(const Line &line) {
  std::string text;
  for (const Piece &piece : line) text += textOf(piece);
  return text;
}

void printCalls(std::FILE *out) {
  // Each line's text is put together as it is printed, so the output holds the values of this
  // moment.
  for (const Line &line : calls().lines) std::fprintf(out, "%s\n", textOf(line).c_str());
  // Flushed so that a reader at the other end of a pipe gets the listing at once, not when the
  // buffer fills.
  std::fflush(out);
}

}  // namespace tutor
