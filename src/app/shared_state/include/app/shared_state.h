// The viewer's shared state: globals that live for the whole run. Who writes what:
// start-up writes mainWindowId and panel; reshape writes aspectRatio; the panel's controls
// write viewRotation and sceneOffset[2] in place; the frame writes lightPosition.
#pragma once

#include "image/bmp_image.h"

class GLUI;

extern int mainWindowId;
extern GLUI *panel;
extern float viewRotation[16];  // column-major, as glMultMatrixf takes it
extern float sceneOffset[3];    // the frame translates by ([0], [1], -[2]); Zoom writes [2]
extern float aspectRatio;       // viewport width / height
extern float lightPosition[4];
extern BmpImage sharedImage;  // the one record both image files pass through
