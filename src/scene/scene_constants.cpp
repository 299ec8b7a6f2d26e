/*
 * Defines the light's x and z; the header's extern declarations give these consts external
 * linkage.
 */
#include "scene/scene_constants.h"

namespace scene {

const GLdouble lightX = 10.0 / 2;
const GLdouble lightZ = 10.0 / 2;

}  // namespace scene
