// A panel: a GLUT subwindow docked along the bottom edge of its parent, holding columns of
// controls. It owns its controls, lays them out, routes its window's events to them and
// draws itself when what it shows has changed.
#pragma once

#include <memory>
#include <vector>

#include <GL/glui.h>

#include "controls.h"

namespace glui_detail {

// A control that moves by itself (the spinning ball) changes on every idle pass, far more
// often than a screen shows pictures, and each drawing of the panel costs a buffer swap.
// The panel draws such motion at most this often, about thirty times a second.
constexpr int ownMotionRedrawIntervalMs = 33;

class Panel final : public GLUI, private ChangeListener {
public:
  // Makes the panel's own subwindow of `parentWindow`, whose size is given; the panel keeps
  // that width and that bottom edge.
  Panel(int parentWindow, int parentWidth, int parentHeight);

  int window() const { return window_; }
  int parentWindow() const { return parentWindow_; }
  int height() const { return height_; }

  // Building.
  void setMainGraphicsWindow(int window) { mainGraphicsWindow_ = window; }
  template <class ControlType>
  ControlType *add(std::unique_ptr<ControlType> control) {
    ControlType *added = control.get();
    adopt(std::move(control));
    return added;
  }
  void startColumn(bool withBar);

  // The panel window's events; GLUT has made the panel's window current.
  void display();
  void reshape();
  void mouse(int button, int state, int x, int y);
  void motion(int x, int y);
  void keyboard(unsigned char key);

  // One idle pass: the focused control's idle step, and the redraw that an earlier step
  // left owed once it is due.
  void idle();

private:
  struct Column {
    bool barBefore = false;
    int barX = 0;
    std::vector<std::unique_ptr<Control>> controls;
  };

  void adopt(std::unique_ptr<Control> control);
  void layOut();
  void openWindow();
  void fitWindowToLayout();
  Control *controlAt(int x, int y) const;
  void moveFocusOn();
  void stopAllMotion();
  void valueChanged(const Control &control) override;
  void redisplayMainWindow() const;
  void postOwedRedrawWhenDue();
  void drawControls() const;

  int window_ = 0;
  const int parentWindow_;
  const int width_;
  const int parentHeight_;
  int mainGraphicsWindow_ = 0;
  int height_;        // as laid out
  int windowHeight_;  // as the panel's window was made or last resized
  std::vector<Column> columns_;
  std::vector<Control *> focusOrder_;  // the order of creation, which Tab follows
  Control *focused_ = nullptr;
  Control *captured_ = nullptr;  // holds the pointer from a left press to its release
  bool redrawOwed_ = false;      // a control moved by itself since the panel was last drawn
  int drawnAtMs_ = 0;            // GLUT_ELAPSED_TIME of the last drawing
  bool drawn_ = false;           // the window has been drawn at least once
};

}  // namespace glui_detail
