#pragma once

#include "scene/scene_constants.h"

// Puts the current (main window's) context into the fixed state every frame relies on,
// then creates the scene's two textures. Called once, before the event loop.
void initRendering();

// The set-up's steps, in the order initRendering() takes them; those that hand GL the scene's
// numbers take them as the frame's steps do.
namespace setup {

void facesAndDepth();
void lightModel(const scene::Numbers &numbers);
void light0(const scene::Numbers &numbers);  // its colours and attenuation, then lighting on
void shading();

}  // namespace setup
