// The panel's measures, its rectangles and its flat 2D drawing. Drawing is in a projection
// that maps one unit to one pixel with the origin at the window's top-left corner, as the
// panel lays its controls out.
#pragma once

#include <string>

namespace glui_detail {

// The panel's measures in pixels. Its height follows from them: a margin, a control, the
// gap and the line of its label, and a margin again: 6 + 52 + 3 + 13 + 6 = 80.
constexpr int margin = 6;          // between the panel's edge and its controls
constexpr int controlSize = 52;    // each control is a square this wide
constexpr int labelGap = 3;        // between a control and its label
constexpr int labelHeight = 13;    // the line that a label stands in
constexpr int labelBaseline = 10;  // from the top of that line to the font's baseline
constexpr int columnGap = 16;      // between columns; a separator bar sits in its middle
constexpr int controlGap = 6;      // between two controls of one column
constexpr int bevel = 2;           // the bevelled edge just inside a control's square

// The ball's sphere: drawn this many pixels wide about the centre of its control, and the
// disc that a drag lifts the pointer onto, so that the point of the surface under the
// pointer stays under it. It stands clear of the bevel round the ball's well.
constexpr int ballRadius = 22;
static_assert(ballRadius <= controlSize / 2 - bevel, "the sphere must fit inside the bevel");

// Height of a column of `controls` controls, label lines included, without the margins.
constexpr int columnHeight(int controls) {
  return controls == 0
             ? 0
             : controls * (controlSize + labelGap + labelHeight) + (controls - 1) * controlGap;
}

// Height of a panel whose tallest column holds `controls` controls.
constexpr int panelHeight(int controls) { return 2 * margin + columnHeight(controls); }

// A rectangle in a panel window's pixels, y growing downwards as GLUT reports pointers.
struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool contains(int px, int py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
  double centreX() const { return x + width / 2.0; }
  double centreY() const { return y + height / 2.0; }
};

namespace colours {
constexpr float panel[3] = {0.80f, 0.80f, 0.80f};
constexpr float highlight[3] = {1.00f, 1.00f, 1.00f};
constexpr float shadow[3] = {0.50f, 0.50f, 0.50f};
constexpr float darkShadow[3] = {0.25f, 0.25f, 0.25f};
constexpr float text[3] = {0.00f, 0.00f, 0.00f};
constexpr float well[3] = {0.70f, 0.70f, 0.70f};
}  // namespace colours

enum class Relief { raised, sunken };

// One unit per pixel, origin top-left, over the whole window.
void setPixelProjection(int windowWidth, int windowHeight);

void fillRect(const Rect &rect, const float rgb[3]);
// A bevelled edge `bevel` pixels wide just inside `rect`.
void drawBevel(const Rect &rect, Relief relief);
// A dotted frame round a control that has the keyboard focus.
void drawFocusFrame(const Rect &rect);
// `text` in the panel's bitmap font, centred under `control`.
void drawLabel(const std::string &text, const Rect &control);
// A triangle pointing up or down, filling `rect`.
void drawArrow(const Rect &rect, bool up, const float rgb[3]);
// A separator bar from top to bottom at `x`.
void drawVerticalBar(int x, int top, int bottom);

// Width in pixels of `text` in the label font.
int labelWidth(const std::string &text);

}  // namespace glui_detail
