// The toolkit's GLUT callbacks, each named after the hook it fills. The window callbacks
// find their panel by the current window, which GLUT sets to the window of the event.
#pragma once

namespace glui_detail {

// On the current window, which must be a panel's.
void installPanelCallbacks();

// The toolkit's idle handler: each panel's idle pass in the order of creation, then the
// user's idle function. The window current at the end is whichever was made so last.
void onIdle();

}  // namespace glui_detail
