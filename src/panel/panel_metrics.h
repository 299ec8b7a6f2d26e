// The panel's measures in pixels. Its height follows from them: a margin, a control, the
// gap and the line of its label, and a margin again: 6 + 52 + 3 + 13 + 6 = 80.
#pragma once

namespace glui_detail {

constexpr int kMargin = 6;        // between the panel's edge and its controls
constexpr int kControlSize = 52;  // each control is a square this wide
constexpr int kLabelGap = 3;      // between a control and its label
constexpr int kLabelHeight = 13;  // the line that a label stands in
constexpr int kLabelBaseline = 10;  // from the top of that line to the font's baseline
constexpr int kColumnGap = 16;    // between columns; a separator bar sits in its middle
constexpr int kControlGap = 6;    // between two controls of one column

// Height of a column of `controls` controls, label lines included, without the margins.
constexpr int columnHeight(int controls) {
  return controls == 0 ? 0
                       : controls * (kControlSize + kLabelGap + kLabelHeight) +
                             (controls - 1) * kControlGap;
}

}  // namespace glui_detail
