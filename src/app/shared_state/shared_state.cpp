/*
 * Starting values of the viewer's shared globals.
 */
#include "app/shared_state.h"

int mainWindowId = 0;
GLUI *panel = nullptr;
float viewRotation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float sceneOffset[3] = {0.0f, 0.0f, 0.0f};
// Stays 0 until reshape computes a finite ratio.
float aspectRatio = 0.0f;
float lightPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
BmpImage sharedImage;
