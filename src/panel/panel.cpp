#include "panel.h"

#include <algorithm>

#include <GL/glut.h>

#include "current_window.h"
#include "drawing.h"
#include "panel_metrics.h"
#include "toolkit.h"

namespace glui_detail {
namespace {

constexpr unsigned char kTab = '\t';

Modifiers modifiersHeld() {
  const int held = glutGetModifiers();
  return {(held & GLUT_ACTIVE_SHIFT) != 0, (held & GLUT_ACTIVE_CTRL) != 0};
}

}  // namespace

int emptyPanelHeight() { return 2 * kMargin; }

Panel::Panel(int window, int parentWindow, int parentWidth, int parentHeight)
    : window_(window),
      parentWindow_(parentWindow),
      width_(parentWidth),
      parentHeight_(parentHeight),
      height_(emptyPanelHeight()),
      windowWidth_(parentWidth),
      windowHeight_(emptyPanelHeight()) {
  columns_.emplace_back();
}

void Panel::adopt(std::unique_ptr<Control> control) {
  focusOrder_.push_back(control.get());
  columns_.back().controls.push_back(std::move(control));
  layOut();
  fitWindowToLayout();
}

void Panel::startColumn(bool withBar) {
  Column column;
  column.barBefore = withBar;
  columns_.push_back(std::move(column));
  layOut();
}

// Columns from left to right, each as wide as its widest control or label, controls
// from top to bottom with their labels under them; the panel is as high as the tallest
// column needs.
void Panel::layOut() {
  int x = kMargin;
  int tallest = 0;
  for (size_t c = 0; c < columns_.size(); ++c) {
    Column &column = columns_[c];
    if (c > 0) {
      column.barX = x + kColumnGap / 2 - 1;
      x += kColumnGap;
    }
    int columnWidth = kControlSize;
    for (const auto &control : column.controls)
      columnWidth = std::max(columnWidth, labelWidth(control->label()));
    int y = kMargin;
    for (const auto &control : column.controls) {
      control->place({x + (columnWidth - kControlSize) / 2, y, kControlSize, kControlSize});
      y += kControlSize + kLabelGap + kLabelHeight + kControlGap;
    }
    tallest = std::max(tallest, columnHeight(static_cast<int>(column.controls.size())));
    x += columnWidth;
  }
  height_ = 2 * kMargin + tallest;
}

void Panel::fitWindowToLayout() {
  if (windowHeight_ == height_ && windowWidth_ == width_) return;
  CurrentWindowGuard guard;
  glutSetWindow(window_);
  // The bottom edge stays where the parent's was when the panel was made.
  glutPositionWindow(0, parentHeight_ - height_);
  glutReshapeWindow(width_, height_);
  windowWidth_ = width_;
  windowHeight_ = height_;
}

void Panel::reshape(int width, int height) {
  windowWidth_ = width;
  windowHeight_ = height;
  layOut();
  glutPostRedisplay();
}

void Panel::display() {
  ++toolkit().panelRedraws;
  // Whatever asked for this drawing, it shows every change so far.
  redrawOwed_ = false;
  drawnAtMs_ = glutGet(GLUT_ELAPSED_TIME);
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();

  setPixelProjection(windowWidth_, windowHeight_);
  const Rect whole{0, 0, windowWidth_, windowHeight_};
  fillRect(whole, colours::kPanel);
  drawBevel(whole, Relief::raised);
  for (const Column &column : columns_)
    if (column.barBefore) drawVerticalBar(column.barX, kMargin, height_ - kMargin);
  drawControls();

  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glPopAttrib();
  glutSwapBuffers();
}

void Panel::drawControls() const {
  for (const Column &column : columns_) {
    for (const auto &control : column.controls) {
      DrawContext context;
      context.pressed = control.get() == captured_;
      context.focused = control.get() == focused_;
      context.windowHeight = windowHeight_;
      control->draw(context);
      drawLabel(control->label(), control->bounds());
    }
  }
}

void Panel::mouse(int button, int state, int x, int y) {
  // Only the left button works the controls.
  if (button != GLUT_LEFT_BUTTON) return;
  if (state == GLUT_DOWN) {
    if (captured_ != nullptr) return;
    // A press anywhere in the panel ends every motion that a flick left behind.
    stopAllMotion();
    Control *hit = controlAt(x, y);
    if (hit == nullptr) return;
    focused_ = hit;
    captured_ = hit;
    hit->press(x, y, modifiersHeld());
    glutPostRedisplay();
  } else if (captured_ != nullptr) {
    captured_->release();
    captured_ = nullptr;
    glutPostRedisplay();
  }
}

void Panel::motion(int x, int y) {
  // The pointer may be far outside the panel: the control keeps it until the release.
  if (captured_ != nullptr && captured_->drag(x, y)) liveVariableChanged(*captured_);
}

void Panel::keyboard(unsigned char key) {
  if (key == kTab && captured_ == nullptr) moveFocusOn();
}

void Panel::idle() {
  if (captured_ != nullptr) captured_->idlePassedDuringDrag();
  if (focused_ != nullptr && focused_->wantsIdle()) stepOwnMotion(*focused_);
  // Also after the motion has ended: its last steps may still be owed, and a ball at rest
  // must not stay drawn behind its live variable.
  if (redrawOwed_) postOwedRedrawWhenDue();
}

// The live variable and the main window follow every step; the panel's own picture is
// owed and drawn at its own pace.
void Panel::stepOwnMotion(Control &control) {
  if (glutGetWindow() != window_) glutSetWindow(window_);
  if (!control.idleStep()) return;
  redisplayMainWindow();
  if (control.showsValue()) redrawOwed_ = true;
}

void Panel::postOwedRedrawWhenDue() {
  if (glutGet(GLUT_ELAPSED_TIME) - drawnAtMs_ < kOwnMotionRedrawIntervalMs) return;
  glutPostWindowRedisplay(window_);
}

Control *Panel::controlAt(int x, int y) const {
  for (Control *control : focusOrder_)
    if (control->bounds().contains(x, y)) return control;
  return nullptr;
}

void Panel::moveFocusOn() {
  if (focusOrder_.empty()) return;
  Control *next = focusOrder_.front();
  if (focused_ != nullptr) {
    const auto at = std::find(focusOrder_.begin(), focusOrder_.end(), focused_);
    next = (at + 1 == focusOrder_.end()) ? focusOrder_.front() : *(at + 1);
  }
  if (next == focused_) return;
  if (focused_ != nullptr) focused_->stopMotion();
  focused_ = next;
  glutPostRedisplay();
}

void Panel::stopAllMotion() {
  for (Control *control : focusOrder_) control->stopMotion();
}

// A drag's changes come at the pace of the pointer's events, so each is drawn at once.
void Panel::liveVariableChanged(const Control &control) const {
  redisplayMainWindow();
  if (control.showsValue()) glutPostWindowRedisplay(window_);
}

void Panel::redisplayMainWindow() const {
  if (mainGraphicsWindow_ != 0) glutPostWindowRedisplay(mainGraphicsWindow_);
}

}  // namespace glui_detail
