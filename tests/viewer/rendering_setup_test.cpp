// The fixed state that the rendering set-up leaves in a real context.
#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include "glut_window.h"
#include "scene/rendering_setup.h"

namespace {

GLint integer(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

GLfloat lightValue(GLenum name) {
  // GL writes four values for a colour but one for an attenuation; the array has room for either,
  // and only the first is returned.
  GLfloat value[4] = {};
  glGetLightfv(GL_LIGHT0, name, value);
  return value[0];
}

TEST(RenderingSetup, LeavesDepthTestLightingAndTheLightsFalloff) {
  // The window comes first because initRendering and the queries need a current context.
  viewer_test::openGlutWindow(500, 420);
  initRendering();

  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
  EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LEQUAL);
  EXPECT_EQ(integer(GL_LIGHT_MODEL_TWO_SIDE), GL_TRUE);
  EXPECT_EQ(integer(GL_FRONT_FACE), GL_CCW);
  EXPECT_EQ(integer(GL_SHADE_MODEL), GL_SMOOTH);
  // GL returns two modes here, front and back, so a single integer would be overrun.
  GLint polygonMode[2] = {};
  glGetIntegerv(GL_POLYGON_MODE, polygonMode);
  EXPECT_EQ(polygonMode[0], GL_FILL);

  // These three factors make the light fall off as 1/distance: at distance 2 a diffuse value of 6
  // counts as 3.
  EXPECT_EQ(lightValue(GL_CONSTANT_ATTENUATION), 0.0f);
  EXPECT_EQ(lightValue(GL_LINEAR_ATTENUATION), 1.0f);
  EXPECT_EQ(lightValue(GL_QUADRATIC_ATTENUATION), 0.0f);
  EXPECT_EQ(lightValue(GL_AMBIENT), 0.0f);
  EXPECT_EQ(lightValue(GL_DIFFUSE), 6.0f);
  EXPECT_EQ(lightValue(GL_SPECULAR), 6.0f);
  GLfloat modelAmbient[4] = {};
  glGetFloatv(GL_LIGHT_MODEL_AMBIENT, modelAmbient);
  EXPECT_FLOAT_EQ(modelAmbient[1], 0.6f);

  // The texture set ran: both names exist, even without the image files here.
  EXPECT_TRUE(glIsTexture(1));
  // glIsTexture is true only once a name has been bound, not when it is merely generated.
  EXPECT_TRUE(glIsTexture(2));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
