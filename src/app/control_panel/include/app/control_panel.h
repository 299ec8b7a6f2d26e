// The viewer's control panel, built by start-up and by the tests that need the viewer's own
// panel, through GLUI's public calls alone.
#pragma once

class GLUI;

constexpr float ballSpin = 1.0f;    // keeps turning after a flick, undamped
constexpr float zoomSpeed = 0.02f;  // scene units per pixel of vertical travel

// Docks the panel along the bottom of `mainWindow`: the ball "Rotacao", bound to the 16
// floats at `rotation`, then in a column of its own "Zoom", bound to `*zoom`. `spin` is the
// ball's spin factor. The panel, or nullptr when the toolkit made none.
GLUI *createControlPanel(int mainWindow, float *rotation, float *zoom, float spin = ballSpin);
