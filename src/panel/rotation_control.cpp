#include <cmath>

#include "platform/glut.h"

#include "controls.h"

namespace glui_detail {
namespace {

// The sphere's radius in the units of its viewport, which spans -1 to 1 inside the well's
// bevel: kBallRadius pixels, as wide as the disc that a drag lifts the pointer onto.
constexpr int kViewportHalf = kControlSize / 2 - kBevel;
constexpr float kSphereRadius = static_cast<float>(kBallRadius) / kViewportHalf;
constexpr int kSlices = 32;  // around the axis: 8 sectors
constexpr int kStacks = 16;  // pole to pole: 4 bands
constexpr float kPatternDark[3] = {0.20f, 0.35f, 0.80f};
constexpr float kPatternLight[3] = {0.90f, 0.90f, 0.92f};
constexpr GLfloat kLightDirection[4] = {-0.5f, 0.7f, 1.0f, 0.0f};
constexpr GLfloat kLightAmbient[4] = {0.25f, 0.25f, 0.25f, 1.0f};
constexpr GLfloat kLightSpecular[4] = {0.6f, 0.6f, 0.6f, 1.0f};
constexpr double kPi = 3.14159265358979323846;

void spherePoint(int slice, int stack) {
  const double around = 2.0 * kPi * slice / kSlices;
  const double down = kPi * stack / kStacks;
  const float nx = static_cast<float>(std::sin(down) * std::cos(around));
  const float ny = static_cast<float>(std::cos(down));
  const float nz = static_cast<float>(std::sin(down) * std::sin(around));
  glNormal3f(nx, ny, nz);
  glVertex3f(kSphereRadius * nx, kSphereRadius * ny, kSphereRadius * nz);
}

// A checkerboard of sectors and bands, so that every turn of the ball shows. Each patch
// is its own strip, so that smooth shading never blends two patches' colours.
void patternedSphere() {
  constexpr int kSlicesPerSector = 4, kStacksPerBand = 4;
  for (int stack = 0; stack < kStacks; ++stack) {
    for (int sector = 0; sector < kSlices / kSlicesPerSector; ++sector) {
      const bool dark = (sector + stack / kStacksPerBand) % 2 == 0;
      glColor3fv(dark ? kPatternDark : kPatternLight);
      glBegin(GL_QUAD_STRIP);
      for (int slice = sector * kSlicesPerSector; slice <= (sector + 1) * kSlicesPerSector; ++slice) {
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
  trackball_.press({r.centreX(), r.centreY(), static_cast<double>(kBallRadius)}, x, y);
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
  fillRect(r, colours::kWell);
  drawBevel(r, Relief::sunken);
  if (context.focused) drawFocusFrame(r);

  // The sphere's lighting, culling and viewport are undone before the labels, which the
  // panel draws flat after every control.
  glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_VIEWPORT_BIT | GL_TRANSFORM_BIT |
               GL_CURRENT_BIT | GL_POLYGON_BIT);
  glViewport(r.x + kBevel, context.windowHeight - (r.y + r.height - kBevel), r.width - 2 * kBevel,
             r.height - 2 * kBevel);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(-1.0, 1.0, -1.0, 1.0, -2.0, 2.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();

  glLightfv(GL_LIGHT0, GL_POSITION, kLightDirection);
  glLightfv(GL_LIGHT0, GL_AMBIENT, kLightAmbient);
  glLightfv(GL_LIGHT0, GL_SPECULAR, kLightSpecular);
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
  if (sphereList_ != 0) glCallList(sphereList_);
  else patternedSphere();
}

}  // namespace glui_detail
