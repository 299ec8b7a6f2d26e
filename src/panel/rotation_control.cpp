#include <cmath>

#include "platform/glut.h"

#include "controls.h"

namespace glui_detail {
namespace {

// The sphere's radius in the units of its viewport, which spans -1 to 1 inside the well's
// bevel: `ballRadius` pixels, as wide as the disc that a drag lifts the pointer onto.
constexpr int viewportHalf = controlSize / 2 - bevel;
constexpr float sphereRadius = static_cast<float>(ballRadius) / viewportHalf;
constexpr int slices = 32;  // around the axis: 8 sectors
constexpr int stacks = 16;  // pole to pole: 4 bands
constexpr float patternDark[3] = {0.20f, 0.35f, 0.80f};
constexpr float patternLight[3] = {0.90f, 0.90f, 0.92f};
constexpr GLfloat lightDirection[4] = {-0.5f, 0.7f, 1.0f, 0.0f};
constexpr GLfloat lightAmbient[4] = {0.25f, 0.25f, 0.25f, 1.0f};
constexpr GLfloat lightSpecular[4] = {0.6f, 0.6f, 0.6f, 1.0f};
constexpr double pi = 3.14159265358979323846;

void spherePoint(int slice, int stack) {
  const double around = 2.0 * pi * slice / slices;
  const double down = pi * stack / stacks;
  const float nx = static_cast<float>(std::sin(down) * std::cos(around));
  const float ny = static_cast<float>(std::cos(down));
  const float nz = static_cast<float>(std::sin(down) * std::sin(around));
  glNormal3f(nx, ny, nz);
  glVertex3f(sphereRadius * nx, sphereRadius * ny, sphereRadius * nz);
}

// A checkerboard of sectors and bands, so that every turn of the ball shows. Each patch
// is its own strip, so that smooth shading never blends two patches' colours.
void patternedSphere() {
  constexpr int slicesPerSector = 4, stacksPerBand = 4;
  for (int stack = 0; stack < stacks; ++stack) {
    for (int sector = 0; sector < slices / slicesPerSector; ++sector) {
      const bool dark = (sector + stack / stacksPerBand) % 2 == 0;
      glColor3fv(dark ? patternDark : patternLight);
      glBegin(GL_QUAD_STRIP);
      for (int slice = sector * slicesPerSector; slice <= (sector + 1) * slicesPerSector; ++slice) {
        // Lower point first: the quads then wind anticlockwise seen from outside.
        spherePoint(slice, stack + 1);
        spherePoint(slice, stack);
      }
      glEnd();
    }
  }
}

}  // namespace

RotationControl::RotationControl(std::string label, float *liveMatrix, int id,
                                 GLUI_Update_CB callback)
    : Control(std::move(label), liveMatrix, 16, id, callback),
      trackball_(fromColumnMajor(liveVariable())) {
  storeRotation();
}

void RotationControl::press(int x, int y, Modifiers) {
  const Rect &r = bounds();
  trackball_.press({r.centreX(), r.centreY(), static_cast<double>(ballRadius)}, x, y);
}

void RotationControl::drag(int x, int y) {
  if (trackball_.move(x, y, glutGet(GLUT_ELAPSED_TIME))) storeRotation();
}

void RotationControl::release() { trackball_.release(glutGet(GLUT_ELAPSED_TIME), spinFactor_); }

// Idle passes tell the trackball whether the pointer is being held still; after a flick
// each one turns the ball by another step.
void RotationControl::idle() {
  trackball_.idlePassed();
  if (trackball_.spinStep()) storeRotation();
}

void RotationControl::storeRotation() {
  float matrix[16];
  toColumnMajor(trackball_.rotation(), matrix);
  store(matrix);
}

void RotationControl::draw(const DrawContext &context) const {
  const Rect &r = bounds();
  fillRect(r, colours::well);
  drawBevel(r, Relief::sunken);
  if (context.focused) drawFocusFrame(r);

  // The sphere's lighting, culling and viewport are undone before the labels, which the
  // panel draws flat after every control.
  glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_VIEWPORT_BIT | GL_TRANSFORM_BIT |
               GL_CURRENT_BIT | GL_POLYGON_BIT);
  glViewport(r.x + bevel, context.windowHeight - (r.y + r.height - bevel), r.width - 2 * bevel,
             r.height - 2 * bevel);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(-1.0, 1.0, -1.0, 1.0, -2.0, 2.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();

  glLightfv(GL_LIGHT0, GL_POSITION, lightDirection);
  glLightfv(GL_LIGHT0, GL_AMBIENT, lightAmbient);
  glLightfv(GL_LIGHT0, GL_SPECULAR, lightSpecular);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glShadeModel(GL_SMOOTH);

  glMultMatrixf(liveVariable());
  drawSphere();

  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopAttrib();
}

// The sphere never changes shape, only its turn; a spinning ball is redrawn many times a
// second, so its thousand-odd vertices and their sines are worked out once, into a list.
void RotationControl::drawSphere() const {
  if (sphereList_ == 0) {
    sphereList_ = glGenLists(1);
    if (sphereList_ != 0) {
      glNewList(sphereList_, GL_COMPILE);
      patternedSphere();
      glEndList();
    }
  }
  // Without a list to spare the sphere is still drawn, the slow way.
  if (sphereList_ != 0)
    glCallList(sphereList_);
  else
    patternedSphere();
}

}  // namespace glui_detail
