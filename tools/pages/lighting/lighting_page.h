// docs/lighting.md: the frame's lighting state, then each worked vertex step by step, ending
// with its hand colour, GL's and the pixel side by side.
#pragma once

#include <string>
#include <vector>

#include "frame_capture.h"
#include "worked_vertices.h"

namespace lighting {

std::string lightingPage(const CapturedFrame &frame, const std::vector<WorkedVertex> &vertices);

}  // namespace lighting
