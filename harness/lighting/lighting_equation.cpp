#include "lighting_equation.h"

#include <algorithm>
#include <cmath>

namespace lighting {

namespace {

double clamp01(double v) { return std::min(1.0, std::max(0.0, v)); }

int wrap(int index, int size) { return ((index % size) + size) % size; }

}  // namespace

LitVertex light(const EyeVertex &vertex, const Material &material, const PositionalLight &light,
                const Vec4 &modelAmbient) {
  LitVertex lit{};
  // Two-sided lighting lights a back face as the front of a surface facing the other way.
  lit.normal = vertex.backFacing ? -vertex.normal : vertex.normal;

  // In eye coordinates, where GL holds the light: the distance the attenuation divides by.
  const Vec3 vp = light.eyePosition - vertex.position;
  lit.distance = length(vp);
  lit.toLight = (1.0 / lit.distance) * vp;
  lit.attenuation = 1.0 / (light.constantAttenuation + light.linearAttenuation * lit.distance +
                           light.quadraticAttenuation * lit.distance * lit.distance);

  // These terms do not depend on where the surface faces.
  lit.emission = material.emission;
  lit.sceneAmbient = material.ambient * modelAmbient;
  lit.lightAmbient = lit.attenuation * (material.ambient * light.ambient);

  // A surface turned away gets no diffuse rather than a negative amount.
  lit.nDotL = dot(lit.normal, lit.toLight);
  lit.diffuseReceived = lit.attenuation * light.diffuse;
  lit.diffuse = std::max(lit.nDotL, 0.0) * (material.diffuse * lit.diffuseReceived);

  // The half vector of a viewer at infinity along +z; no specular where the light does not reach.
  lit.halfVector = normalised(lit.toLight + Vec3{0.0, 0.0, 1.0});
  lit.nDotH = dot(lit.normal, lit.halfVector);
  lit.specularFactor =
      lit.nDotL > 0.0 ? std::pow(std::max(lit.nDotH, 0.0), material.shininess) : 0.0;
  lit.specular = (lit.attenuation * lit.specularFactor) * (material.specular * light.specular);

  lit.sum = lit.emission + lit.sceneAmbient + lit.lightAmbient + lit.diffuse + lit.specular;
  // Saturated per vertex, before interpolation and texturing; alpha is the diffuse material's.
  for (int c = 0; c < 3; ++c) lit.colour[c] = clamp01(lit.sum[c]);
  lit.sum[3] = lit.colour[3] = clamp01(material.diffuse[3]);
  return lit;
}

Vec4 modulate(const Vec4 &colour, const Vec3 &texel) {
  return {colour[0] * texel[0], colour[1] * texel[1], colour[2] * texel[2], colour[3]};
}

// Unchecked: i and j come wrapped into the image.
Vec3 TextureImage::texel(int i, int j) const {
  const uint8_t *p = &rgb[(static_cast<size_t>(j) * width + i) * 3];
  return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0};
}

// Texel centres sit at half-integers of s·width and t·height.
LinearSample sampleLinear(const TextureImage &image, double s, double t) {
  const double u = s * image.width - 0.5, v = t * image.height - 0.5;
  const double iFloor = std::floor(u), jFloor = std::floor(v);
  LinearSample out{};
  out.alpha = u - iFloor;
  out.beta = v - jFloor;
  out.i0 = wrap(static_cast<int>(iFloor), image.width);
  out.i1 = wrap(static_cast<int>(iFloor) + 1, image.width);
  out.j0 = wrap(static_cast<int>(jFloor), image.height);
  out.j1 = wrap(static_cast<int>(jFloor) + 1, image.height);
  out.t00 = image.texel(out.i0, out.j0);
  out.t10 = image.texel(out.i1, out.j0);
  out.t01 = image.texel(out.i0, out.j1);
  out.t11 = image.texel(out.i1, out.j1);
  const double a = out.alpha, b = out.beta;
  out.filtered = ((1 - a) * (1 - b)) * out.t00 + (a * (1 - b)) * out.t10 +
                 ((1 - a) * b) * out.t01 + (a * b) * out.t11;
  return out;
}

}  // namespace lighting
