// The pane: a window of its own beside the scene's, showing the frame's calls with their
// current arguments. A press on a number and a vertical drag change it; a press on a switch
// throws it; the line under the calls says what the cell under the pointer means.
#pragma once

namespace tutor {

constexpr int paneWidth = 570, paneHeight = 840;

// Opens the pane at (x, y) on the screen, titled `title`, with its callbacks; its GLUT id.
// `keyboard` takes the keys typed in it. The current window is the pane afterwards.
int openPane(int x, int y, const char *title, void (*keyboard)(unsigned char, int, int));

// Asks for the pane to be drawn again, as after a change made elsewhere (a reset).
void redrawPane();

}  // namespace tutor
