#include "lighting_equation.h"

#include <algorithm>
#include <cmath>

namespace lighting {

// As GL_REPEAT wraps a texel's index.
static int wrap(int index, int size) { return ((index % size) + size) % size; }

LitVertex light(const EyeVertex &vertex, const Material &material, const PositionalLight &light,
                const Vec4 &modelAmbient, bool localViewer) {
  LitVertex lit{};
  // Two-sided lighting lights a back face as the front of a surface facing the other way.
  lit.normal = vertex.backFacing ? -vertex.normal : vertex.normal;

  // In eye coordinates, where GL holds the light: the distance the attenuation divides by.
  const Vec3 vp = light.atInfinity ? light.eyePosition : light.eyePosition - vertex.position;
  lit.distance = length(vp);
  lit.toLight = (1.0 / lit.distance) * vp;
  lit.attenuation =
      light.atInfinity ? 1.0
                       : 1.0 / (light.constantAttenuation + light.linearAttenuation * lit.distance +
                                light.quadraticAttenuation * lit.distance * lit.distance);

  // These terms do not depend on where the surface faces.
  lit.emission = material.emission;
  lit.sceneAmbient = material.ambient * modelAmbient;
  lit.lightAmbient = lit.attenuation * (material.ambient * light.ambient);

  // A surface turned away gets no diffuse rather than a negative amount.
  lit.nDotL = dot(lit.normal, lit.toLight);
  lit.diffuseReceived = lit.attenuation * light.diffuse;
  lit.diffuse = std::max(lit.nDotL, 0.0) * (material.diffuse * lit.diffuseReceived);

  // The half vector of a viewer at infinity along +z, or of one at the eye's origin; no specular
  // where the light does not reach.
  const Vec3 toEye = localViewer ? normalised(-vertex.position) : Vec3{0.0, 0.0, 1.0};
  lit.halfVector = normalised(lit.toLight + toEye);
  lit.nDotH = dot(lit.normal, lit.halfVector);
  lit.specularFactor =
      lit.nDotL > 0.0 ? std::pow(std::max(lit.nDotH, 0.0), material.shininess) : 0.0;
  lit.specular = (lit.attenuation * lit.specularFactor) * (material.specular * light.specular);

  lit.sum = lit.emission + lit.sceneAmbient + lit.lightAmbient + lit.diffuse + lit.specular;
  // Saturated per vertex, before interpolation and texturing; alpha is the diffuse material's.
  for (int c = 0; c < 3; ++c) lit.colour[c] = std::clamp(lit.sum[c], 0.0, 1.0);
  lit.sum[3] = lit.colour[3] = std::clamp(material.diffuse[3], 0.0, 1.0);
  return lit;
}

// Unchecked: i and j come wrapped into the image.
Vec3 TextureImage::texel(int i, int j) const {
  const uint8_t *p = &rgb[(static_cast<size_t>(j) * width + i) * 3];
  return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0};
}

// Texel centres sit at half-integers of s·width and t·height.
LinearSample sampleLinear(const TextureImage &image, double s, double t) {
  const double u = s * image.width - 0.5, v = t * image.height - 0.5;
  const int i = static_cast<int>(std::floor(u)), j = static_cast<int>(std::floor(v));
  const int i0 = wrap(i, image.width), i1 = wrap(i + 1, image.width);
  const int j0 = wrap(j, image.height), j1 = wrap(j + 1, image.height);
  const double a = u - std::floor(u), b = v - std::floor(v);
  const Vec3 t00 = image.texel(i0, j0), t10 = image.texel(i1, j0), t01 = image.texel(i0, j1);
  const Vec3 t11 = image.texel(i1, j1);
  return {i0,
          j0,
          i1,
          j1,
          a,
          b,
          t00,
          t10,
          t01,
          t11,
          ((1 - a) * (1 - b)) * t00 + (a * (1 - b)) * t10 + ((1 - a) * b) * t01 + (a * b) * t11};
}

}  // namespace lighting
