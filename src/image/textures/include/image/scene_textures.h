#pragma once

// Fixed texture-object names of the scene's two cones; no names are generated.
constexpr unsigned int TEXTURE_FIRST = 1;   // inner cone, from "zorv.bmp"
constexpr unsigned int TEXTURE_SECOND = 2;  // outer cone, from "mandril.bmp"

// Reads both image files from the working directory through sharedImage and makes them
// textures TEXTURE_FIRST and TEXTURE_SECOND. Needs the main window's context current.
// A file that fails to load leaves the texture with what the record still holds: nothing
// (a 0 × 0 image) for the first, the first image for the second.
void createSceneTextures();
