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

void display() { frame::draw(scene::constants); }

namespace frame {

// The frame reloads both matrices from the identity, so nothing accumulates between frames.
// Colour material and 2D texturing are switched on only for the shapes that need them and
// are off again when the frame ends; texture 2 stays bound and the current colour blue.
void draw(const scene::Numbers &numbers) {
  GLUquadric *quadric = newQuadric();
  clear();
  if (quadric == nullptr) {  // out of memory: present a cleared frame rather than crash in GLU
    glutSwapBuffers();
    return;
  }
  projection(numbers);
  modelView(numbers);
  colourMaterial(numbers);
  lightPosition(numbers);
  marker(quadric, numbers);
  axes(quadric);
  material(numbers);
  texturedCones(quadric, numbers);
  swap(quadric);
}

// One quadric serves all six shapes of the frame.
GLUquadric *newQuadric() {
  GLUquadric *quadric = gluNewQuadric();
  if (quadric != nullptr) gluQuadricTexture(quadric, GL_TRUE);
  return quadric;
}

// No clear colour is ever set: GL's initial black serves.
void clear() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

void projection(const scene::Numbers &numbers) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  const GLdouble halfHeight = numbers.frustumHalfHeight;
  const GLdouble halfWidth = halfHeight * aspectRatio;
  glFrustum(-halfWidth, halfWidth, -halfHeight, halfHeight, numbers.nearPlane, numbers.farPlane);
}

// The ball's rotation is the innermost factor: it turns the scene about its own origin,
// before the fixed tilt and turn.
void modelView(const scene::Numbers &numbers) {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslated(0.0, 0.0, -numbers.eyeDistance);
  glTranslatef(sceneOffset[0], sceneOffset[1], -sceneOffset[2]);
  rotate(numbers.viewTilt);
  rotate(numbers.viewTurn);
  glMultMatrixf(viewRotation);
}

void colourMaterial(const scene::Numbers &numbers) {
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  if (numbers.colourMaterial) glEnable(GL_COLOR_MATERIAL);
}

// Given after the model-view matrix, the position is fixed in scene coordinates: the light
// turns and moves with the scene. ::lightPosition is the shared array, not this step.
void lightPosition(const scene::Numbers &numbers) {
  ::lightPosition[0] = static_cast<GLfloat>(numbers.lightX);
  ::lightPosition[1] = static_cast<GLfloat>(numbers.lightY);
  ::lightPosition[2] = static_cast<GLfloat>(numbers.lightZ);
  ::lightPosition[3] = numbers.lightW;
  glLightfv(GL_LIGHT0, GL_POSITION, ::lightPosition);
}

// The drawing steps keep each push and pop block indented by hand.
// clang-format off

// The marker's normals point inwards, towards the light at its centre.
void marker(GLUquadric *quadric, const scene::Numbers &numbers) {
  glColor3fv(scene::markerColour);
  gluQuadricOrientation(quadric, GLU_INSIDE);
  glPushMatrix();
    glTranslated(numbers.lightX, numbers.lightY, numbers.lightZ);
    drawSphere(quadric, scene::lightMarker);
  glPopMatrix();
  gluQuadricOrientation(quadric, GLU_OUTSIDE);
}

// gluCylinder runs along +z: the x and y axes are turned onto their own.
void axes(GLUquadric *quadric) {
  glColor3fv(scene::xAxisColour);
  glPushMatrix();
    rotate(scene::alongXAxis);
    drawCone(quadric, scene::axisCone);
  glPopMatrix();

  glColor3fv(scene::yAxisColour);
  glPushMatrix();
    rotate(scene::alongYAxis);
    drawCone(quadric, scene::axisCone);
  glPopMatrix();

  glColor3fv(scene::zAxisColour);
  glPushMatrix();
    drawCone(quadric, scene::axisCone);
  glPopMatrix();
}

// The material stays in force after the frame, so the marker and the axes of every frame but
// the first carry its specular.
void material(const scene::Numbers &numbers) {
  glDisable(GL_COLOR_MATERIAL);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SHININESS, &numbers.coneShininess);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, numbers.coneSpecular.data());
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, numbers.coneDiffuse.data());
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, numbers.coneAmbient.data());
}

void texturedCones(GLUquadric *quadric, const scene::Numbers &numbers) {
  glPushMatrix();
    if (numbers.texturing) glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, TEXTURE_FIRST);
    drawCone(quadric, numbers.innerCone);
    glBindTexture(GL_TEXTURE_2D, TEXTURE_SECOND);
    drawCone(quadric, numbers.outerCone);
  glPopMatrix();
  glDisable(GL_TEXTURE_2D);
}

// clang-format on

// The quadric lives for this frame only.
void swap(GLUquadric *quadric) {
  gluDeleteQuadric(quadric);
  glutSwapBuffers();
  glFlush();  // GLUT's swap need not flush a window that has no back buffer
}

}  // namespace frame
