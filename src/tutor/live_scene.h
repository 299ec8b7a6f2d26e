// What a person changes in the tutor: a live copy of the scene's numbers, which the shared
// set-up and frame steps take, and the switches the viewer never throws after its set-up,
// which the tutor throws around those steps.
#pragma once

#include "scene/scene_constants.h"

namespace tutor {

// GL_TEXTURE_ENV_MODE's three values, in the order a press cycles through them.
enum class TextureEnvironment { modulate, decal, replace };

struct Switches {
  bool lighting = true, depthTest = true, smoothShading = true, localViewer = false;
  TextureEnvironment textureEnvironment = TextureEnvironment::modulate;
};

struct LiveScene {
  scene::Numbers numbers = scene::constants;
  Switches switches;
};

extern LiveScene live;

// Back to the viewer's numbers and GL's values for the switches.
void reset();

// The main window's display callback: the set-up's lighting steps and the tutor's switches,
// then the viewer's frame, all with the live values.
void display();

}  // namespace tutor
