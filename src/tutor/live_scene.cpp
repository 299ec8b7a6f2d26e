#include "live_scene.h"

#include "platform/opengl.h"
#include "scene/frame.h"
#include "scene/rendering_setup.h"

namespace tutor {

LiveScene live;

void reset() { live = LiveScene{}; }

namespace {

void capability(GLenum cap, bool on) {
  if (on) {
    glEnable(cap);
  } else {
    glDisable(cap);
  }
}

GLint modeOf(TextureEnvironment environment) {
  switch (environment) {
    case TextureEnvironment::decal:
      return GL_DECAL;
    case TextureEnvironment::replace:
      return GL_REPLACE;
    case TextureEnvironment::modulate:
      break;
  }
  return GL_MODULATE;
}

// The viewer sets this state once, before its first frame; the tutor sets it again before
// each, from the live values, so that a change shows in the next frame.
void liveSetUp() {
  const Switches &s = live.switches;
  capability(GL_DEPTH_TEST, s.depthTest);
  setup::lightModel(live.numbers);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, s.localViewer ? GL_TRUE : GL_FALSE);
  setup::light0(live.numbers);
  if (!s.lighting) glDisable(GL_LIGHTING);
  glShadeModel(s.smoothShading ? GL_SMOOTH : GL_FLAT);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, modeOf(s.textureEnvironment));
}

}  // namespace

void display() {
  liveSetUp();
  frame::draw(live.numbers);
}

}  // namespace tutor
