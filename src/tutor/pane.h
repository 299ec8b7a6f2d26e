// The pane: a window of its own beside the scene's, showing the frame's calls with their
// current arguments. A press on a number and a vertical drag change it; a press on a switch
// throws it; the line under the calls says what the cell under the pointer means.
#pragma once

#include <vector>

namespace tutor {

constexpr int paneWidth = 570, paneHeight = 840;
// GLUT's 8 × 13 font, a line of calls every 13 pixels, inside a margin.
constexpr int charWidth = 8, lineHeight = 13, margin = 6;

// Where a cell stands in the pane: on line `line`, its columns [first, first + width).
struct CellPlace {
  int line, first, width, cell;
  int centreX() const { return margin + first * charWidth + width * charWidth / 2; }
  int centreY() const { return margin + line * lineHeight + lineHeight / 2; }
};
// Every cell, as the pane lays it out for the live scene's current values.
std::vector<CellPlace> cellPlaces();

// Opens the pane at (x, y) on the screen, titled `title`, with its callbacks; its GLUT id.
// `keyboard` takes the keys typed in it. The current window is the pane afterwards.
int openPane(int x, int y, const char *title, void (*keyboard)(unsigned char, int, int));

// Asks for the pane to be drawn again, as after a change made elsewhere (a reset).
void redrawPane();

}  // namespace tutor
