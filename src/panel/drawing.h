// The panel's flat 2D drawing, in a projection that maps one unit to one pixel with the
// origin at the window's top-left corner, as the panel lays its controls out.
#pragma once

#include <string>

#include "rect.h"

namespace glui_detail {

namespace colours {
constexpr float kPanel[3] = {0.80f, 0.80f, 0.80f};
constexpr float kHighlight[3] = {1.00f, 1.00f, 1.00f};
constexpr float kShadow[3] = {0.50f, 0.50f, 0.50f};
constexpr float kDarkShadow[3] = {0.25f, 0.25f, 0.25f};
constexpr float kText[3] = {0.00f, 0.00f, 0.00f};
constexpr float kWell[3] = {0.70f, 0.70f, 0.70f};
}  // namespace colours

enum class Relief { raised, sunken };

// One unit per pixel, origin top-left; the caller has saved the matrices.
void setPixelProjection(int windowWidth, int windowHeight);

void fillRect(const Rect &rect, const float rgb[3]);
// A two-pixel bevelled edge just inside `rect`.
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
