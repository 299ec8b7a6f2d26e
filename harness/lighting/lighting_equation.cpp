#include "lighting_equation.h"

#include <algorithm>
#include <cmath>

namespace lighting {

namespace {

double clamp01(double v) { return std::min(1.0, std::max(0.0, v)); }

}  // namespace

LitVertex light(const EyeVertex &vertex, const Material &material, const PositionalLight &light,
                const Vec4 &modelAmbient) {
  LitVertex lit{};
  // Two-sided lighting lights a back face as if it were the front of a surface facing the
  // other way.
  lit.normal = vertex.backFacing ? -vertex.normal : vertex.normal;

  // Both positions are in eye coordinates, where GL holds the light, so the distance is the
  // one the attenuation divides by.
  const Vec3 vp = light.eyePosition - vertex.position;
  lit.distance = length(vp);
  lit.toLight = (1.0 / lit.distance) * vp;
  lit.attenuation = 1.0 / (light.constantAttenuation + light.linearAttenuation * lit.distance +
                           light.quadraticAttenuation * lit.distance * lit.distance);

  // These terms do not depend on where the surface faces.
  lit.emission = material.emission;
  lit.sceneAmbient = material.ambient * modelAmbient;
  lit.lightAmbient = lit.attenuation * (material.ambient * light.ambient);

  // The diffuse share grows with how squarely the surface faces the light; a surface turned
  // away gets none rather than a negative amount.
  lit.nDotL = dot(lit.normal, lit.toLight);
  lit.diffuseReceived = lit.attenuation * light.diffuse;
  lit.diffuse = std::max(lit.nDotL, 0.0) * (material.diffuse * lit.diffuseReceived);

  // Specular: the half vector of a viewer at infinity along +z, and nothing at all on a side
  // the light does not reach.
  lit.halfVector = normalised(lit.toLight + Vec3{0.0, 0.0, 1.0});
  lit.nDotH = dot(lit.normal, lit.halfVector);
  lit.specularFactor =
      lit.nDotL > 0.0 ? std::pow(std::max(lit.nDotH, 0.0), material.shininess) : 0.0;
  lit.specular = (lit.attenuation * lit.specularFactor) * (material.specular * light.specular);

  lit.sum = lit.emission + lit.sceneAmbient + lit.lightAmbient + lit.diffuse + lit.specular;
  // Lit colours saturate per vertex, before interpolation and texturing; the alpha is the
  // diffuse material's alone.
  for (int c = 0; c < 3; ++c) lit.colour[c] = clamp01(lit.sum[c]);
  lit.sum[3] = lit.colour[3] = clamp01(material.diffuse[3]);
  return lit;
}

Vec4 modulate(const Vec4 &colour, const Vec3 &texel) {
  return {colour[0] * texel[0], colour[1] * texel[1], colour[2] * texel[2], colour[3]};
}

}  // namespace lighting
