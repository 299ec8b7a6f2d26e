#include "scene/rendering_setup.h"

#include "platform/opengl.h"

#include "image/scene_textures.h"
#include "scene/scene_constants.h"

namespace setup {

void facesAndDepth() {
  glFrontFace(GL_CCW);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_DEPTH_TEST);
}

// Light 0's own ambient is black: all ambient light comes from the light model.
void lightModel(const scene::Numbers &numbers) {
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, numbers.modelAmbient.data());
  glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, numbers.twoSided);
}

// Light 0's colours and attenuation, then lighting on with it; its position is the frame's.
void light0(const scene::Numbers &numbers) {
  glLightfv(GL_LIGHT0, GL_AMBIENT, numbers.lightAmbient.data());
  glLightfv(GL_LIGHT0, GL_DIFFUSE, numbers.lightDiffuse.data());
  glLightfv(GL_LIGHT0, GL_SPECULAR, numbers.lightSpecular.data());
  glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, numbers.constantAttenuation);
  glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, numbers.linearAttenuation);
  glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, numbers.quadraticAttenuation);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
}

void shading() {
  glShadeModel(GL_SMOOTH);
  glPolygonMode(GL_FRONT, GL_FILL);
}

}  // namespace setup

// Lighting state is set once here and never touched again; the frame only places the light.
// No clear colour, material or texture environment is set: GL's initial values serve.
void initRendering() {
  setup::facesAndDepth();
  setup::lightModel(scene::constants);
  setup::light0(scene::constants);
  setup::shading();
  createSceneTextures();
}
