#include "scene/rendering_setup.h"

#include "platform/opengl.h"

#include "image/scene_textures.h"
#include "scene/scene_constants.h"

namespace {

void facesAndDepth() {
  glFrontFace(GL_CCW);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_DEPTH_TEST);
}

// Light 0's own ambient is black: all ambient light comes from the light model.
void lightModel() {
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, scene::modelAmbient);
  glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1.0f);
}

// Light 0's colours and attenuation, then lighting on with it; its position is the frame's.
void light0() {
  glLightfv(GL_LIGHT0, GL_AMBIENT, scene::lightAmbient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, scene::lightDiffuse);
  glLightfv(GL_LIGHT0, GL_SPECULAR, scene::lightSpecular);
  glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, scene::constantAttenuation);
  glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, scene::linearAttenuation);
  glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, scene::quadraticAttenuation);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
}

void shading() {
  glShadeModel(GL_SMOOTH);
  glPolygonMode(GL_FRONT, GL_FILL);
}

}  // namespace

// Lighting state is set once here and never touched again; the frame only places the light.
// No clear colour, material or texture environment is set: GL's initial values serve.
void initRendering() {
  facesAndDepth();
  lightModel();
  light0();
  shading();
  createSceneTextures();
}
