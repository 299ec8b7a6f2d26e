// The lighting walkthrough's hand computation (harness/lighting/) against values that follow
// from the scene's light by the equation's rules, and its linear texture filter against
// texels placed by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "lighting_equation.h"
#include "scene/scene_constants.h"

namespace {

using lighting::Vec3;
using lighting::Vec4;

Vec4 four(const float (&v)[4]) { return {v[0], v[1], v[2], v[3]}; }

// Light 0 as the viewer sets it, standing at `position` in eye coordinates.
lighting::PositionalLight sceneLight(const Vec3 &position) {
  return {
      four(scene::lightAmbient),  four(scene::lightDiffuse), four(scene::lightSpecular), position,
      scene::constantAttenuation, scene::linearAttenuation,  scene::quadraticAttenuation};
}

lighting::Material coneMaterial() {
  return {{0, 0, 0, 1},
          four(scene::coneAmbient),
          four(scene::coneDiffuse),
          four(scene::coneSpecular),
          scene::coneShininess};
}

Vec4 modelAmbient() { return four(scene::modelAmbient); }

// A surface at the origin facing +z, the light straight above it.
lighting::LitVertex lightFromAbove(double distance, bool backFacing = false) {
  const lighting::EyeVertex vertex{{0, 0, 0}, {0, 0, backFacing ? -1.0 : 1.0}, backFacing};
  return lighting::light(vertex, coneMaterial(), sceneLight({0, 0, distance}), modelAmbient());
}

TEST(LightingEquation, TheLightArrivesDividedByTheDistance) {
  struct Case {
    double distance, received;
  };
  // 6.0 per channel over k1·d: 2.0 units away a surface receives 3.0.
  const Case cases[] = {{2.0, 3.0}, {1.0, 6.0}, {6.0, 1.0}, {0.4, 15.0}};
  for (const Case &c : cases) {
    const lighting::LitVertex lit = lightFromAbove(c.distance);
    EXPECT_DOUBLE_EQ(lit.distance, c.distance);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(lit.diffuseReceived[k], c.received, 1e-12) << "at " << c.distance;
      // Facing the light squarely: N·L = 1, so the diffuse term is that times the material.
      EXPECT_NEAR(lit.diffuse[k], c.received * scene::coneDiffuse[k], 1e-6) << "at " << c.distance;
    }
  }
}

TEST(LightingEquation, AmbientComesFromTheLightModelAlone) {
  const lighting::LitVertex lit = lightFromAbove(2.0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(lit.sceneAmbient[k], scene::modelAmbient[k] * scene::coneAmbient[k], 1e-7);
    EXPECT_EQ(lit.lightAmbient[k], 0.0);  // light 0's own ambient is black
  }
}

TEST(LightingEquation, TheSumIsClampedPerChannelAndAlphaIsTheDiffuseMaterials) {
  const lighting::LitVertex lit = lightFromAbove(2.0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_GT(lit.sum[k], 1.0);
    EXPECT_EQ(lit.colour[k], 1.0);
  }
  EXPECT_EQ(lit.colour[3], scene::coneDiffuse[3]);
}

TEST(LightingEquation, TheHalfVectorOfALightAlongTheViewGivesTheWholeSpecular) {
  // L along +z and the eye along +z: h = L = N, so (N·h)^shininess = 1.
  const lighting::LitVertex lit = lightFromAbove(4.0);
  EXPECT_NEAR(lit.nDotH, 1.0, 1e-12);
  EXPECT_NEAR(lit.specularFactor, 1.0, 1e-9);
  EXPECT_NEAR(lit.specular[0], 6.0 / 4.0 * scene::coneSpecular[0], 1e-7);
}

TEST(LightingEquation, NoSpecularWhereTheLightDoesNotReachEvenWithTheHalfVectorInFront) {
  // The light just behind the surface's plane: N·L < 0, while h, bent towards the eye along
  // +z, still has N·h > 0.
  const lighting::EyeVertex vertex{{0, 0, 0}, {0, 0, 1}, false};
  const lighting::LitVertex lit =
      lighting::light(vertex, coneMaterial(), sceneLight({3.0, 0, -0.3}), modelAmbient());
  EXPECT_LT(lit.nDotL, 0.0);
  EXPECT_GT(lit.nDotH, 0.0);
  EXPECT_EQ(lit.specularFactor, 0.0);
  EXPECT_EQ(lit.diffuse[0], 0.0);
  EXPECT_NEAR(lit.colour[0], scene::modelAmbient[0] * scene::coneAmbient[0], 1e-7);
}

TEST(LightingEquation, ABackFaceIsLitWithItsNormalTurnedRound) {
  // Its normal points away from the light; turned round, it faces it.
  const lighting::LitVertex back = lightFromAbove(2.0, true);
  const lighting::LitVertex front = lightFromAbove(2.0, false);
  EXPECT_EQ(back.normal, (Vec3{0, 0, 1}));
  EXPECT_NEAR(back.nDotL, 1.0, 1e-12);
  EXPECT_EQ(back.colour, front.colour);
}

TEST(LightingEquation, ALightAtInfinityComesFromItsDirectionUnattenuated) {
  // (0, 0, 20) as a direction: L is +z wherever the vertex stands, and nothing divides the 6.0.
  lighting::PositionalLight far = sceneLight({0, 0, 20.0});
  far.atInfinity = true;
  for (const Vec3 &at : {Vec3{0, 0, 0}, Vec3{7, -3, -40}}) {
    const lighting::EyeVertex vertex{at, {0, 0, 1}, false};
    const lighting::LitVertex lit = lighting::light(vertex, coneMaterial(), far, modelAmbient());
    EXPECT_EQ(lit.toLight, (Vec3{0, 0, 1}));
    EXPECT_EQ(lit.attenuation, 1.0);
    EXPECT_NEAR(lit.diffuse[0], 6.0 * scene::coneDiffuse[0], 1e-6);
  }
}

TEST(LightingEquation, ALocalViewerTakesTheHalfVectorTowardsTheEye) {
  // The vertex at (0, -4, -3) facing +y, the light at infinity along +y: towards the eye is
  // (0, 0.8, 0.6), so h = (L + (0, 0.8, 0.6)) normalised = (0, 1.8, 0.6) / |.|; along +z it
  // would be (0, 1, 1) / sqrt 2.
  lighting::PositionalLight far = sceneLight({0, 1, 0});
  far.atInfinity = true;
  const lighting::EyeVertex vertex{{0, -4, -3}, {0, 1, 0}, false};
  const lighting::LitVertex local =
      lighting::light(vertex, coneMaterial(), far, modelAmbient(), true);
  const lighting::LitVertex distant = lighting::light(vertex, coneMaterial(), far, modelAmbient());
  EXPECT_NEAR(local.nDotH, 1.8 / std::hypot(1.8, 0.6), 1e-12);
  EXPECT_NEAR(distant.nDotH, 1.0 / std::sqrt(2.0), 1e-12);
}

TEST(LightingEquation, ModulateMultipliesTheColourAndKeepsItsAlpha) {
  const Vec4 out = lighting::modulate({1.0, 0.5, 0.25, 0.75}, {0.2, 0.4, 0.8});
  EXPECT_EQ(out, (Vec4{0.2, 0.2, 0.2, 0.75}));
}

// A 4 × 2 image: texel (i, j) has red i/3 and green j, blue 1 only at (0, 0).
lighting::TextureImage smallImage() {
  lighting::TextureImage image;
  image.width = 4;
  image.height = 2;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 4; ++i) {
      image.rgb.push_back(static_cast<uint8_t>(85 * i));
      image.rgb.push_back(static_cast<uint8_t>(255 * j));
      image.rgb.push_back(i == 0 && j == 0 ? 255 : 0);
    }
  return image;
}

TEST(LinearFilter, WeighsTheFourNearestTexelCentresAndRepeatsAtTheEdges) {
  struct Case {
    double s, t;
    Vec3 expected;
  };
  const Case cases[] = {
      {0.125, 0.25, {0.0, 0.0, 1.0}},      // on texel (0, 0)'s centre
      {0.375, 0.75, {1.0 / 3, 1.0, 0.0}},  // on texel (1, 1)'s centre
      {0.25, 0.25, {1.0 / 6, 0.0, 0.5}},   // half way between (0, 0) and (1, 0)
      {0.0, 0.25, {0.5, 0.0, 0.5}},        // s = 0: half the last column, repeated
      {0.125, 1.0, {0.0, 0.5, 0.5}},       // t = 1: half the first row, repeated
  };
  const lighting::TextureImage image = smallImage();
  for (const Case &c : cases) {
    const lighting::LinearSample sample = lighting::sampleLinear(image, c.s, c.t);
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(sample.filtered[k], c.expected[k], 1e-12) << "at " << c.s << ", " << c.t;
  }
}

}  // namespace
