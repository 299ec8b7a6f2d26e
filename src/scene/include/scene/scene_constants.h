// The scene's numbers, in one block: how it is viewed, where the light stands, the shapes
// and materials it is built from, and the light's colours. Nothing changes them at run time.
#pragma once

#include <array>

#include "platform/opengl.h"

namespace scene {

// A rotation as glRotated takes it: degrees about the axis (x, y, z).
struct Turn {
  GLdouble degrees, x, y, z;
};

// Viewing: a frustum 0.04 high at the near plane either side of the axis (about 43.6°
// vertically), the scene 25 units ahead, seen from above and turned by 45°.
constexpr GLdouble frustumHalfHeight = 0.04;
constexpr GLdouble nearPlane = 0.1;
constexpr GLdouble farPlane = 50.0;
constexpr GLdouble eyeDistance = 25.0;
constexpr Turn viewTilt = {20.0, 1.0, 0.0, 0.0};
constexpr Turn viewTurn = {-45.0, 0.0, 1.0, 0.0};

// The light and its marker share these coordinates. x and z are globals defined in
// scene_constants.cpp as 10.0 / 2; the compiler works that out, so they hold 5.0 from the
// start, before any code runs. y is a plain constant.
extern const GLdouble lightX;
constexpr GLdouble lightY = 4.0;
extern const GLdouble lightZ;
constexpr GLfloat lightW = 1.0f;  // a positional light

// Quadric shapes: radii and heights in scene units.
struct Sphere {
  GLdouble radius;
  GLint slices, stacks;
};
struct Cone {
  GLdouble baseRadius, topRadius, height;
  GLint slices, stacks;
};
constexpr Sphere lightMarker = {0.4, 8, 16};
constexpr Cone axisCone = {0.2, 0.0, 16.0, 8, 1};
constexpr Cone innerCone = {1.5, 0.5, 10.0, 11, 4};
constexpr Cone outerCone = {3.0, 1.0, 10.0, 11, 4};

// gluCylinder runs along +z; these lay an axis cone along +x and +y.
constexpr Turn alongXAxis = {90.0, 0.0, 1.0, 0.0};
constexpr Turn alongYAxis = {-90.0, 1.0, 0.0, 0.0};

// Colours of the marker and the three axes, drawn through colour material.
constexpr GLfloat markerColour[3] = {1.0f, 1.0f, 0.0f};
constexpr GLfloat xAxisColour[3] = {1.0f, 0.0f, 0.0f};
constexpr GLfloat yAxisColour[3] = {0.0f, 1.0f, 0.0f};
constexpr GLfloat zAxisColour[3] = {0.0f, 0.0f, 1.0f};

// Material of the two textured cones, front and back.
constexpr GLfloat coneShininess = 128.0f;
constexpr GLfloat coneSpecular[4] = {0.3f, 0.3f, 0.3f, 1.0f};
constexpr GLfloat coneDiffuse[4] = {0.7f, 0.7f, 0.7f, 1.0f};
constexpr GLfloat coneAmbient[4] = {0.7f, 0.7f, 0.7f, 1.0f};

// Lighting: all ambient light comes from the light model; light 0 is six times brighter
// than white and falls off with the plain distance (diffuse / d), so it reads as white
// a few units away from the marker.
constexpr GLfloat modelAmbient[4] = {0.6f, 0.6f, 0.6f, 1.0f};
constexpr GLfloat twoSidedLighting = 1.0f;  // back faces lit with their normals turned round
constexpr GLfloat lightAmbient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr GLfloat lightDiffuse[4] = {6.0f, 6.0f, 6.0f, 1.0f};
constexpr GLfloat lightSpecular[4] = {6.0f, 6.0f, 6.0f, 1.0f};
constexpr GLfloat constantAttenuation = 0.0f;
constexpr GLfloat linearAttenuation = 1.0f;
constexpr GLfloat quadraticAttenuation = 0.0f;

// The numbers above that the set-up's and the frame's steps hand to GL, with the switches the
// steps themselves throw, as one value. The viewer hands its steps `constants`, made of the
// block above; the tutor hands them a copy that a person changes, and that starts as it.
using Colour = std::array<GLfloat, 4>;
struct Numbers {
  GLdouble frustumHalfHeight, nearPlane, farPlane;
  GLdouble eyeDistance;
  Turn viewTilt, viewTurn;
  GLdouble lightX, lightY, lightZ;
  GLfloat lightW;  // 1: a light at (x, y, z); 0: one infinitely far that way
  Colour modelAmbient;
  GLfloat twoSided;  // GL_LIGHT_MODEL_TWO_SIDE
  Colour lightAmbient, lightDiffuse, lightSpecular;
  GLfloat constantAttenuation, linearAttenuation, quadraticAttenuation;
  bool colourMaterial;  // for the marker and the axes
  GLfloat coneShininess;
  Colour coneSpecular, coneDiffuse, coneAmbient;
  bool texturing;  // of the two cones
  Cone innerCone, outerCone;
};
extern const Numbers constants;

}  // namespace scene
