#include "scene/scene_constants.h"

namespace scene {

const GLdouble lightX = 10.0 / 2;
const GLdouble lightZ = 10.0 / 2;

namespace {

constexpr Colour colour(const GLfloat (&c)[4]) { return {c[0], c[1], c[2], c[3]}; }

}  // namespace

// Made with the globals, before main runs.
const Numbers constants = {
    frustumHalfHeight,
    nearPlane,
    farPlane,
    eyeDistance,
    viewTilt,
    viewTurn,
    lightX,
    lightY,
    lightZ,
    lightW,
    colour(modelAmbient),
    twoSidedLighting,
    colour(lightAmbient),
    colour(lightDiffuse),
    colour(lightSpecular),
    constantAttenuation,
    linearAttenuation,
    quadraticAttenuation,
    true,  // colour material for the marker and the axes
    coneShininess,
    colour(coneSpecular),
    colour(coneDiffuse),
    colour(coneAmbient),
    true,  // the cones textured
    innerCone,
    outerCone,
};

}  // namespace scene
