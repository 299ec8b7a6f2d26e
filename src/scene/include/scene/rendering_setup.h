#pragma once

// Puts the current (main window's) context into the fixed state every frame relies on,
// then creates the scene's two textures. Called once, before the event loop.
void initRendering();
