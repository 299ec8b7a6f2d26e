// The fixed-function lighting equation for one vertex and one positional light, worked in
// the order GL evaluates it, keeping every intermediate value so that a page can show them.
// No spotlight: light 0's cutoff stays at 180°, so its spot factor is 1.
#pragma once

#include "vectors.h"

namespace lighting {

struct Material {
  Vec4 emission, ambient, diffuse, specular;
  double shininess;
};

struct PositionalLight {
  Vec4 ambient, diffuse, specular;
  Vec3 eyePosition;  // where GL holds it: the position given, through the model-view then
  double constantAttenuation, linearAttenuation, quadraticAttenuation;
};

// A vertex as the lighting sees it: in eye coordinates, with the normal already through the
// inverse transpose. `backFacing` is the polygon's facing in the window; with two-sided
// lighting a back face is lit with its normal turned round (and the back material).
struct EyeVertex {
  Vec3 position, normal;
  bool backFacing;
};

struct LitVertex {
  Vec3 normal;          // the normal the light meets: turned round on a back face
  Vec3 toLight;         // VP, unit vector from the vertex to the light
  double distance;      // |VP| before it was made a unit vector
  double attenuation;   // 1 / (k0 + k1 d + k2 d²)
  Vec4 emission;        // e_cm
  Vec4 sceneAmbient;    // a_cm * a_cs, the light model's ambient
  Vec4 lightAmbient;    // attenuation * a_cm * a_cl
  double nDotL;         // n · VP
  Vec4 diffuseReceived; // attenuation * d_cl: the light's diffuse as it arrives, before the material
  Vec4 diffuse;         // max(n · VP, 0) * attenuation * d_cm * d_cl
  Vec3 halfVector;      // unit (VP + (0, 0, 1)): the eye lies along +z, infinitely far
  double nDotH;         // n · h
  double specularFactor;// max(n · h, 0)^shininess, or 0 when n · VP <= 0
  Vec4 specular;        // attenuation * specularFactor * s_cm * s_cl
  Vec4 sum;             // before the clamp
  Vec4 colour;          // each channel clamped to [0, 1]; alpha is the material diffuse's
};

LitVertex light(const EyeVertex &vertex, const Material &material, const PositionalLight &light,
                const Vec4 &modelAmbient);

// The initial texture environment (modulate) on an RGB texture: the colour times the texel,
// the alpha left as lit.
Vec4 modulate(const Vec4 &colour, const Vec3 &texel);

}  // namespace lighting
