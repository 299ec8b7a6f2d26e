// The frame in a real GL context: the matrices it builds, where it puts the light and what
// state it leaves for the next frame.
#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include <array>
#include <cmath>

#include "app/shared_state.h"
#include "glut_window.h"
#include "scene/frame.h"
#include "scene/rendering_setup.h"

namespace {

using Vec4 = std::array<double, 4>;
using Matrix = std::array<GLdouble, 16>;  // column-major, as GL hands it out

Matrix matrix(GLenum which) {
  Matrix m{};
  glGetDoublev(which, m.data());
  return m;
}

Vec4 times(const Matrix &m, const Vec4 &v) {
  Vec4 out{};
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) out[row] += m[col * 4 + row] * v[col];
  return out;
}

// The six planes glFrustum was given, read back out of the projection matrix.
struct Frustum {
  double left, right, bottom, top, nearPlane, farPlane;
};

Frustum frustumOf(const Matrix &p) {
  const double n = p[14] / (p[10] - 1.0);
  const double f = p[14] / (p[10] + 1.0);
  const double width = 2.0 * n / p[0], height = 2.0 * n / p[5];
  const double xSum = p[8] * width, ySum = p[9] * height;
  return {(xSum - width) / 2, (xSum + width) / 2, (ySum - height) / 2, (ySum + height) / 2, n, f};
}

void setViewRotation(const std::array<float, 16> &m) {
  for (int i = 0; i < 16; ++i) viewRotation[i] = m[i];
}

constexpr std::array<float, 16> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// 90° about the scene's z axis: x goes where y was.
constexpr std::array<float, 16> quarterTurnAboutZ = {0, 1, 0, 0, -1, 0, 0, 0,
                                                     0, 0, 1, 0, 0,  0, 0, 1};

class Frame : public ::testing::Test {
protected:
  void SetUp() override {
    viewer_test::openGlutWindow(500, 420);
    aspectRatio = 500.0f / 420.0f;
    setViewRotation(identity);
    sceneOffset[0] = sceneOffset[1] = sceneOffset[2] = 0.0f;
  }
  void TearDown() override { glutDestroyWindow(glutGetWindow()); }
};

void expectNear(const Vec4 &actual, const Vec4 &expected, double tolerance = 1e-5) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}

TEST_F(Frame, LeavesTheStateTheNextFrameExpects) {
  initRendering();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();  // the frame must leave any depth it finds as it was
  GLint depthBefore = 0, projectionDepthBefore = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
  glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projectionDepthBefore);

  display();
  const Matrix firstView = matrix(GL_MODELVIEW_MATRIX);
  display();

  EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  GLint bound = 0, mode = 0, depthAfter = 0, projectionDepthAfter = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
  glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projectionDepthAfter);
  EXPECT_EQ(bound, 2);
  EXPECT_EQ(mode, GL_MODELVIEW);
  EXPECT_EQ(depthAfter, depthBefore);
  EXPECT_EQ(projectionDepthAfter, projectionDepthBefore);
  GLfloat colour[4] = {};
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_EQ(colour[0], 0.0f);
  EXPECT_EQ(colour[1], 0.0f);
  EXPECT_EQ(colour[2], 1.0f);
  // The cones' material stays in force, and nothing accumulates from frame to frame.
  GLfloat shininess = 0, specular[4] = {};
  glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
  glGetMaterialfv(GL_BACK, GL_SPECULAR, specular);
  EXPECT_EQ(shininess, 128.0f);
  EXPECT_FLOAT_EQ(specular[0], 0.3f);
  EXPECT_EQ(matrix(GL_MODELVIEW_MATRIX), firstView);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Frame, FrustumSpansTheAspectRatioAcross) {
  for (float ratio : {1.25f, 2.0f, 0.5f, 500.0f / 420.0f}) {
    SCOPED_TRACE(ratio);
    aspectRatio = ratio;
    display();
    const Frustum f = frustumOf(matrix(GL_PROJECTION_MATRIX));
    // GL keeps the matrix in single precision; the far plane is the least well kept.
    EXPECT_NEAR(f.left, -0.04 * ratio, 1e-6 * ratio);
    EXPECT_NEAR(f.right, 0.04 * ratio, 1e-6 * ratio);
    EXPECT_NEAR(f.bottom, -0.04, 1e-6);
    EXPECT_NEAR(f.top, 0.04, 1e-6);
    EXPECT_NEAR(f.nearPlane, 0.1, 1e-6);
    EXPECT_NEAR(f.farPlane, 50.0, 0.01);
  }
}

// Unturned, the scene is seen from above and from the side between +x and +z: the y axis
// points up and leans towards the eye, x to the lower right and z to the lower left.
TEST_F(Frame, SeesTheUnturnedSceneFromAbove) {
  display();
  const Matrix view = matrix(GL_MODELVIEW_MATRIX);
  const double s20 = std::sin(20.0 * M_PI / 180), c20 = std::cos(20.0 * M_PI / 180);
  const double h = std::sqrt(0.5);
  expectNear(times(view, {0, 0, 0, 1}), {0, 0, -25, 1});
  expectNear(times(view, {1, 0, 0, 0}), {h, -h * s20, h * c20, 0});
  expectNear(times(view, {0, 1, 0, 0}), {0, c20, s20, 0});
  expectNear(times(view, {0, 0, 1, 0}), {-h, -h * s20, h * c20, 0});
}

// The panel's rotation turns the scene about its own origin before the fixed tilt and turn;
// the zoom moves it along the view axis, away from the eye for a positive value.
TEST_F(Frame, AppliesThePanelsRotationInsideAndTheZoomOutside) {
  display();
  const Matrix unturned = matrix(GL_MODELVIEW_MATRIX);
  struct Case {
    float zoom;
    std::array<float, 16> rotation;
  };
  for (const Case &c :
       {Case{3.0f, quarterTurnAboutZ}, Case{-4.5f, identity}, Case{0.0f, quarterTurnAboutZ}}) {
    SCOPED_TRACE(c.zoom);
    sceneOffset[2] = c.zoom;
    setViewRotation(c.rotation);
    display();
    const Matrix view = matrix(GL_MODELVIEW_MATRIX);
    expectNear(times(view, {0, 0, 0, 1}), {0, 0, -25.0 - c.zoom, 1});
    const Vec4 xNow = times(view, {1, 0, 0, 0});
    const Vec4 expected =
        times(unturned, c.rotation == identity ? Vec4{1, 0, 0, 0} : Vec4{0, 1, 0, 0});
    expectNear(xNow, expected);
  }
}

// GL keeps a light's position in eye coordinates: the frame gives it after the view, so the
// light sits at (5, 4, 5) of the scene and turns with it.
TEST_F(Frame, PlacesTheLightInTheScenesOwnCoordinates) {
  for (const auto &rotation : {identity, quarterTurnAboutZ}) {
    setViewRotation(rotation);
    display();
    EXPECT_EQ(lightPosition[0], 5.0f);
    EXPECT_EQ(lightPosition[1], 4.0f);
    EXPECT_EQ(lightPosition[2], 5.0f);
    EXPECT_EQ(lightPosition[3], 1.0f);
    GLfloat eyePosition[4] = {};
    glGetLightfv(GL_LIGHT0, GL_POSITION, eyePosition);
    expectNear({eyePosition[0], eyePosition[1], eyePosition[2], eyePosition[3]},
               times(matrix(GL_MODELVIEW_MATRIX), {5, 4, 5, 1}), 1e-4);
  }
}

}  // namespace
