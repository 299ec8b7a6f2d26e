// The main window's handlers against a real window with the real panel docked at its bottom.
#include <gtest/gtest.h>

#include <GL/freeglut.h>
#include <GL/glui.h>
#include <GL/glx.h>

#include <array>
#include <cmath>
#include <vector>

#include "app/control_panel.h"
#include "app/shared_state.h"
#include "app/window_handlers.h"
#include "e2e.h"
#include "glut_window.h"

namespace {

using Viewport = std::array<GLint, 4>;

Viewport currentViewport() {
  Viewport v{};
  glGetIntegerv(GL_VIEWPORT, v.data());
  return v;
}

// The main window with the viewer's own panel.
class WindowWithPanel : public ::testing::Test {
protected:
  void SetUp() override {
    mainWindowId = viewer_test::openGlutWindow(500, 500, 200, 200);
    glutReshapeFunc(reshape);
    mainX11Window = glXGetCurrentDrawable();
    panel = createControlPanel(mainWindowId, viewRotation, &sceneOffset[2]);
    GLUI_Master.set_glutIdleFunc(idle);
    // The panel's window may show before it has its final size; wait until the server's
    // idea of its height and the toolkit's viewport query agree.
    ASSERT_TRUE(viewer_test::processEventsUntil([&] {
      const std::vector<e2e::WindowId> children = e2e::childWindows(mainX11Window);
      if (children.empty()) return false;
      panelHeight = e2e::rootGeometry(children.front()).height;
      glutSetWindow(mainWindowId);
      int x = 0, y = 0, w = 0, h = 0;
      GLUI_Master.get_viewport_area(&x, &y, &w, &h);
      return panelHeight > 0 && y == panelHeight && h == 500 - panelHeight;
    }));
    ASSERT_LT(panelHeight, 500);
  }

  // Resizes the main window, waits until GLUT knows, then calls reshape with sizes that
  // must make no difference.
  void resizeAndReshape(int width, int height) {
    glutSetWindow(mainWindowId);
    glutReshapeWindow(width, height);
    ASSERT_TRUE(viewer_test::processEventsUntil([&] {
      glutSetWindow(mainWindowId);
      return glutGet(GLUT_WINDOW_WIDTH) == width && glutGet(GLUT_WINDOW_HEIGHT) == height;
    }));
    glutSetWindow(mainWindowId);
    reshape(1, 1);
  }

  e2e::WindowId mainX11Window = 0;
  int panelHeight = 0;
};

// Each row follows the previous one, so rows without viewport height show that the last
// finite ratio is kept.
TEST_F(WindowWithPanel, ReshapeKeepsTheSceneAboveThePanelStrip) {
  struct Row {
    int width, height;
    bool noHeight;
  };
  const int p = panelHeight;
  const std::vector<Row> rows = {{500, 500, false}, {800, 400, false},  {300, 700, false},
                                 {640, p, true},    {640, p / 2, true}, {1, p, true},
                                 {640, 480, false}, {320, p + 1, false}};
  float lastFinite = aspectRatio;
  for (const Row &row : rows) {
    SCOPED_TRACE(::testing::Message() << row.width << " x " << row.height << ", panel " << p);
    resizeAndReshape(row.width, row.height);
    const int freeHeight = row.noHeight ? 0 : row.height - p;
    EXPECT_EQ(currentViewport(), (Viewport{0, p, row.width, freeHeight}));
    if (row.noHeight) {
      EXPECT_EQ(aspectRatio, lastFinite);
    } else {
      EXPECT_EQ(aspectRatio, static_cast<float>(row.width) / static_cast<float>(freeHeight));
      lastFinite = aspectRatio;
    }
    EXPECT_TRUE(std::isfinite(aspectRatio));
  }
}

TEST_F(WindowWithPanel, IdleMakesTheMainWindowCurrentAndLeavesItSo) {
  const int other = viewer_test::openGlutWindow(64, 64, 900, 0);
  ASSERT_EQ(glutGetWindow(), other);
  idle();
  EXPECT_EQ(glutGetWindow(), mainWindowId);
  idle();
  EXPECT_EQ(glutGetWindow(), mainWindowId);
}

}  // namespace
