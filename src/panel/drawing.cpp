/*
 * Draws the panel's flat shapes and bitmap text with immediate-mode GL in the current window.
 * setPixelProjection has to run first, because the drawing functions pass panel pixels straight to
 * GL as coordinates. Outlines go through line(), which shifts them to pixel centres, while filled
 * shapes keep to pixel boundaries. Each drawing function sets the colours it uses, so none depends
 * on the one before, and later shapes paint over earlier ones.
 */
#include "drawing.h"

#include "platform/glut.h"

namespace glui_detail {
namespace {

void *const labelFont = GLUT_BITMAP_HELVETICA_12;

// Lines through pixel centres, so that every line covers whole pixels.
void line(float x0, float y0, float x1, float y1) {
  glVertex2f(x0 + 0.5f, y0 + 0.5f);
  glVertex2f(x1 + 0.5f, y1 + 0.5f);
}

// The top and left edges in one colour, the bottom and right in another, `inset` pixels in.
void edgePair(const Rect &r, int inset, const float topLeft[3], const float bottomRight[3]) {
  const float left = static_cast<float>(r.x + inset);
  const float top = static_cast<float>(r.y + inset);
  // The last pixel inside is one short of x + width: x 10, width 52 and inset 1 give left 11 and
  // right 60.
  const float right = static_cast<float>(r.x + r.width - 1 - inset);
  const float bottom = static_cast<float>(r.y + r.height - 1 - inset);
  glBegin(GL_LINES);
  glColor3fv(topLeft);
  line(left, bottom, left, top);
  line(left, top, right, top);
  glColor3fv(bottomRight);
  // GL leaves out a line's last pixel, so this one runs a pixel further to fill the bottom-right
  // corner, which the bottom line stops short of.
  line(right, top, right, bottom + 1);
  line(left, bottom, right, bottom);
  glEnd();
}

}  // namespace

void setPixelProjection(int windowWidth, int windowHeight) {
  glViewport(0, 0, windowWidth, windowHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Passing the height as the bottom edge turns GL's upward y axis over.
  glOrtho(0.0, windowWidth, windowHeight, 0.0, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void fillRect(const Rect &rect, const float rgb[3]) {
  glColor3fv(rgb);
  glRecti(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height);
}

void drawBevel(const Rect &rect, Relief relief) {
  static_assert(bevel == 2, "the bevel is drawn as two edge pairs");
  if (relief == Relief::raised) {
    edgePair(rect, 0, colours::highlight, colours::darkShadow);
    edgePair(rect, 1, colours::panel, colours::shadow);
  } else {
    edgePair(rect, 0, colours::shadow, colours::highlight);
    edgePair(rect, 1, colours::darkShadow, colours::panel);
  }
}

void drawFocusFrame(const Rect &rect) {
  // Without the push and pop, the stipple would carry over into bevels and bars drawn later.
  glPushAttrib(GL_LINE_BIT);
  glEnable(GL_LINE_STIPPLE);
  glLineStipple(1, 0x5555);
  const Rect frame{rect.x - 2, rect.y - 2, rect.width + 4, rect.height + 4};
  edgePair(frame, 0, colours::text, colours::text);
  glPopAttrib();
}

void drawLabel(const std::string &text, const Rect &control) {
  const int x = control.x + (control.width - labelWidth(text)) / 2;
  const int baseline = control.y + control.height + labelGap + labelBaseline;
  glColor3fv(colours::text);
  // GL latches the current colour into the raster position, so the colour must be set before this
  // call.
  glRasterPos2i(x, baseline);
  // The cast keeps bytes above 127 from turning negative where char is signed.
  for (const char c : text) glutBitmapCharacter(labelFont, static_cast<unsigned char>(c));
}

void drawArrow(const Rect &rect, bool up, const float rgb[3]) {
  const float left = static_cast<float>(rect.x);
  const float right = static_cast<float>(rect.x + rect.width);
  const float middle = static_cast<float>(rect.x) + rect.width / 2.0f;
  const float top = static_cast<float>(rect.y);
  const float bottom = static_cast<float>(rect.y + rect.height);
  glColor3fv(rgb);
  glBegin(GL_TRIANGLES);
  // Both cases list their corners counterclockwise on screen, so the two arrows face the same way.
  if (up) {
    glVertex2f(middle, top);
    glVertex2f(left, bottom);
    glVertex2f(right, bottom);
  } else {
    glVertex2f(left, top);
    glVertex2f(middle, bottom);
    glVertex2f(right, top);
  }
  glEnd();
}

void drawVerticalBar(int x, int top, int bottom) {
  glBegin(GL_LINES);
  glColor3fv(colours::shadow);
  line(static_cast<float>(x), static_cast<float>(top), static_cast<float>(x),
       static_cast<float>(bottom));
  glColor3fv(colours::highlight);
  line(static_cast<float>(x + 1), static_cast<float>(top), static_cast<float>(x + 1),
       static_cast<float>(bottom));
  glEnd();
}

int labelWidth(const std::string &text) {
  int width = 0;
  for (const char c : text) width += glutBitmapWidth(labelFont, static_cast<unsigned char>(c));
  return width;
}

}  // namespace glui_detail
