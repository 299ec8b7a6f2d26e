#include "panel.h"

#include <algorithm>

#include "platform/glut.h"

#include "toolkit.h"

namespace glui_detail {
namespace {

constexpr unsigned char tabKey = '\t';
constexpr int emptyPanelHeight = panelHeight(0);

Modifiers modifiersHeld() {
  const int held = glutGetModifiers();
  return {(held & GLUT_ACTIVE_SHIFT) != 0, (held & GLUT_ACTIVE_CTRL) != 0};
}

}  // namespace

Panel::Panel(int parentWindow, int parentWidth, int parentHeight)
    : parentWindow_(parentWindow),
      width_(parentWidth),
      parentHeight_(parentHeight),
      height_(emptyPanelHeight),
      windowHeight_(emptyPanelHeight) {
  columns_.emplace_back();
  openWindow();
}

// Along the parent's bottom edge, at the laid-out height; it leaves the new window current.
void Panel::openWindow() {
  // The panel needs no depth buffer, whatever the application asked for its own windows.
  const unsigned int applicationMode = static_cast<unsigned int>(glutGet(GLUT_INIT_DISPLAY_MODE));
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE);
  window_ = glutCreateSubWindow(parentWindow_, 0, parentHeight_ - height_, width_, height_);
  glutInitDisplayMode(applicationMode);
  installPanelCallbacks();
  windowHeight_ = height_;
}

void Panel::adopt(std::unique_ptr<Control> control) {
  control->reportTo(*this);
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
  int x = margin;
  size_t tallest = 0;
  for (size_t c = 0; c < columns_.size(); ++c) {
    Column &column = columns_[c];
    if (c > 0) {
      column.barX = x + columnGap / 2 - 1;
      x += columnGap;
    }
    int columnWidth = controlSize;
    for (const auto &control : column.controls)
      columnWidth = std::max(columnWidth, labelWidth(control->label()));
    int y = margin;
    for (const auto &control : column.controls) {
      control->place({x + (columnWidth - controlSize) / 2, y, controlSize, controlSize});
      y += controlSize + labelGap + labelHeight + controlGap;
    }
    tallest = std::max(tallest, column.controls.size());
    x += columnWidth;
  }
  height_ = panelHeight(static_cast<int>(tallest));
}

// Before its first drawing the window is made anew rather than resized: GL takes the size
// of a window's buffers when its context is first bound to it, and again only after a
// buffer swap, so the first drawing in a window resized before it would still come out at
// the size the window was made with. Once drawn, the window keeps its context (and the
// ball's display list in it) and is resized; the next swap takes the new size.
// The bottom edge stays where the parent's was when the panel was made.
void Panel::fitWindowToLayout() {
  if (windowHeight_ == height_) return;
  CurrentWindowGuard guard;
  if (!drawn_) {
    glutDestroyWindow(window_);
    openWindow();
    return;
  }
  glutSetWindow(window_);
  glutPositionWindow(0, parentHeight_ - height_);
  glutReshapeWindow(width_, height_);
  windowHeight_ = height_;
}

// The panel makes its window at its laid-out size and draws at that size, whatever size
// GLUT reports.
void Panel::reshape() {
  layOut();
  glutPostRedisplay();
}

// The panel's window has a GL context of its own that nothing else draws with, and every
// drawing sets the projection and each colour it uses, so no state is saved around it.
void Panel::display() {
  ++toolkit().panelRedraws;
  drawn_ = true;
  // Whatever asked for this drawing, it shows every change so far.
  redrawOwed_ = false;
  drawnAtMs_ = glutGet(GLUT_ELAPSED_TIME);

  setPixelProjection(width_, height_);
  const Rect whole{0, 0, width_, height_};
  fillRect(whole, colours::panel);
  drawBevel(whole, Relief::raised);
  for (const Column &column : columns_)
    if (column.barBefore) drawVerticalBar(column.barX, margin, height_ - margin);
  drawControls();
  glutSwapBuffers();
}

void Panel::drawControls() const {
  for (const Column &column : columns_) {
    for (const auto &control : column.controls) {
      DrawContext context;
      context.pressed = control.get() == captured_;
      context.focused = control.get() == focused_;
      context.windowHeight = height_;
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
  if (captured_ != nullptr) captured_->drag(x, y);
}

void Panel::keyboard(unsigned char key) {
  if (key == tabKey && captured_ == nullptr) moveFocusOn();
}

void Panel::idle() {
  if (focused_ != nullptr) focused_->idle();
  // Also after the motion has ended: its last steps may still be owed, and a ball at rest
  // must not stay drawn behind its live variable.
  if (redrawOwed_) postOwedRedrawWhenDue();
}

// The main window follows every new value. A drag's values come at the pace of the
// pointer's events, so each is drawn at once; a control that moves by itself does so from
// the idle pass, which makes the panel's window current for it, and its picture is owed
// and drawn at the panel's own pace.
void Panel::valueChanged(const Control &control) {
  const bool ownMotion = &control != captured_;
  if (ownMotion && glutGetWindow() != window_) glutSetWindow(window_);
  redisplayMainWindow();
  if (!control.showsValue()) return;
  if (ownMotion)
    redrawOwed_ = true;
  else
    glutPostWindowRedisplay(window_);
}

void Panel::postOwedRedrawWhenDue() {
  if (glutGet(GLUT_ELAPSED_TIME) - drawnAtMs_ < ownMotionRedrawIntervalMs) return;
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
  if (focused_ != nullptr) focused_->stop();
  focused_ = next;
  glutPostRedisplay();
}

void Panel::stopAllMotion() {
  for (Control *control : focusOrder_) control->stop();
}

void Panel::redisplayMainWindow() const {
  if (mainGraphicsWindow_ != 0) glutPostWindowRedisplay(mainGraphicsWindow_);
}

}  // namespace glui_detail
