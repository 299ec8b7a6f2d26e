// The real viewer as the reliability checks drive it (its windows and controls as
// viewer_windows.h finds them): a folder to run it in, and a flick of the ball.
#pragma once

#include "e2e.h"
#include "temp_folder.h"
#include "viewer_windows.h"

namespace e2e {

// Copies the viewer's two default textures into `folder`, for a viewer started there.
void copyDefaultTextures(const TempFolder &folder);

// A quick drag across the ball, released while still moving: the ball keeps spinning.
void flick(const ViewerWindows &viewer);
// Flicks the ball until the scene keeps changing, at most three times: a machine under load
// may handle the release so long after the last move that the toolkit takes the pointer as
// held still, and then leaves the ball at rest. True once the scene spins.
bool startSpin(const ViewerWindows &viewer);
// A left press and a release held still on the panel's background: any spin stops.
void stopSpin(const ViewerWindows &viewer);

}  // namespace e2e
