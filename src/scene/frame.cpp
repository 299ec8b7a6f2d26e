#include "scene/frame.h"

#include "platform/glut.h"

#include "app/shared_state.h"
#include "image/scene_textures.h"
#include "platform/opengl.h"
#include "scene/scene_constants.h"

namespace {

void rotate(const scene::Turn &turn) { glRotated(turn.degrees, turn.x, turn.y, turn.z); }

void drawCone(GLUquadric *quadric, const scene::Cone &cone) {
  gluCylinder(quadric, cone.baseRadius, cone.topRadius, cone.height, cone.slices, cone.stacks);
}

void drawSphere(GLUquadric *quadric, const scene::Sphere &sphere) {
  gluSphere(quadric, sphere.radius, sphere.slices, sphere.stacks);
}

}  // namespace

// The frame reloads both matrices from the identity, so nothing accumulates between frames.
// Colour material and 2D texturing are switched on only for the shapes that need them and
// are off again when the frame ends; texture 2 stays bound and the current colour blue.
void display() {
  GLUquadric *quadric = gluNewQuadric();
  if (quadric == nullptr) {  // out of memory: present a cleared frame rather than crash in GLU
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glutSwapBuffers();
    return;
  }
  gluQuadricTexture(quadric, GL_TRUE);

  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  const GLdouble halfWidth = scene::frustumHalfHeight * aspectRatio;
  glFrustum(-halfWidth, halfWidth, -scene::frustumHalfHeight, scene::frustumHalfHeight,
            scene::nearPlane, scene::farPlane);

  // The ball's rotation is the innermost factor: it turns the scene about its own origin,
  // before the fixed tilt and turn.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslated(0.0, 0.0, -scene::eyeDistance);
  glTranslatef(sceneOffset[0], sceneOffset[1], -sceneOffset[2]);
  rotate(scene::viewTilt);
  rotate(scene::viewTurn);
  glMultMatrixf(viewRotation);

  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);

  // Given after the model-view matrix, the position is fixed in scene coordinates: the
  // light turns and moves with the scene.
  lightPosition[0] = static_cast<GLfloat>(scene::lightX);
  lightPosition[1] = static_cast<GLfloat>(scene::lightY);
  lightPosition[2] = static_cast<GLfloat>(scene::lightZ);
  glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);

  // The marker's normals point inwards, towards the light at its centre.
  glColor3fv(scene::markerColour);
  gluQuadricOrientation(quadric, GLU_INSIDE);
  // clang-format off
  glPushMatrix();
    glTranslated(scene::lightX, scene::lightY, scene::lightZ);
    drawSphere(quadric, scene::lightMarker);
  glPopMatrix();
  // clang-format on
  gluQuadricOrientation(quadric, GLU_OUTSIDE);

  glColor3fv(scene::xAxisColour);
  // clang-format off
  glPushMatrix();
    rotate(scene::alongXAxis);
    drawCone(quadric, scene::axisCone);
  glPopMatrix();
  // clang-format on

  glColor3fv(scene::yAxisColour);
  // clang-format off
  glPushMatrix();
    rotate(scene::alongYAxis);
    drawCone(quadric, scene::axisCone);
  glPopMatrix();
  // clang-format on

  glColor3fv(scene::zAxisColour);
  // clang-format off
  glPushMatrix();
    drawCone(quadric, scene::axisCone);
  glPopMatrix();
  // clang-format on

  glDisable(GL_COLOR_MATERIAL);

  glMaterialfv(GL_FRONT_AND_BACK, GL_SHININESS, &scene::coneShininess);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, scene::coneSpecular);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, scene::coneDiffuse);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, scene::coneAmbient);

  // clang-format off
  glPushMatrix();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, TEXTURE_FIRST);
    drawCone(quadric, scene::innerCone);
    glBindTexture(GL_TEXTURE_2D, TEXTURE_SECOND);
    drawCone(quadric, scene::outerCone);
  glPopMatrix();
  // clang-format on
  glDisable(GL_TEXTURE_2D);

  gluDeleteQuadric(quadric);

  glutSwapBuffers();
  glFlush();
}
