// The real viewer as the reliability checks drive it: a folder to run it in, and its ball spun.
#pragma once

#include "e2e.h"
#include "temp_folder.h"
#include "viewer_windows.h"

namespace e2e {

// Copies the viewer's two default textures into `folder`, for a viewer started there.
void copyDefaultTextures(const TempFolder &folder);

// Flicks the ball (a quick drag across it, released while still moving) until the scene keeps
// changing, at most three times: a machine under load may handle the release so long after
// the last move that the toolkit takes the pointer as held still, and leaves the ball at rest.
// True once the scene spins.
bool startSpin(const ViewerWindows &viewer);
// A left press and a release held still on the panel's background: any spin stops.
void stopSpin(const ViewerWindows &viewer);

}  // namespace e2e
