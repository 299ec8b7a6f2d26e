// The toolkit against real GLUT windows on a private X server: the free viewport area, the
// window that each call leaves current, refusals, binding, and drawing only on change.
#include <gtest/gtest.h>

#include <GL/freeglut.h>
#include <GL/glui.h>
#include <GL/glx.h>

#include <array>
#include <cmath>
#include <string>

#include "app/control_panel.h"
#include "drawing.h"
#include "e2e.h"
#include "toolkit.h"

namespace {

// The viewer's panel: one control in each column.
constexpr int kPanelHeight = glui_detail::panelHeight(1);

void initGlutOnce() {
  static bool done = false;
  if (done) return;
  int argc = 1;
  char name[] = "panel_window_test";
  char *argv[] = {name, nullptr};
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  done = true;
}

int openWindow(int width, int height, const char *title = "main") {
  glutInitWindowSize(width, height);
  glutInitWindowPosition(0, 0);
  const int window = glutCreateWindow(title);
  glutDisplayFunc([] {});
  return window;
}

float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct Area {
  int x, y, w, h;
};

Area viewportArea() {
  Area a{-1, -1, -1, -1};
  GLUI_Master.get_viewport_area(&a.x, &a.y, &a.w, &a.h);
  return a;
}

// Whether the pixel at (x, y), counted from the top left, is the colour `rgb`.
bool shows(const e2e::Image &picture, int x, int y, const float rgb[3]) {
  const e2e::Image::Pixel p = picture.at(x, y);
  const auto near = [](int channel, float expected) {
    return std::abs(channel - expected * 255.0f) <= 1.5f;
  };
  return near(p.r, rgb[0]) && near(p.g, rgb[1]) && near(p.b, rgb[2]);
}

// Runs GLUT's event loop one batch at a time until the toolkit has drawn `count` times.
bool drawUntil(unsigned long count) {
  return e2e::waitUntil([&] {
    glutMainLoopEvent();
    return glui_detail::toolkit().panelRedraws >= count;
  });
}

class PanelWindowTest : public testing::Test {
protected:
  void SetUp() override { initGlutOnce(); }
  float rotation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float zoom = 0.0f;
};

struct SizeCase {
  int width, height;
};

void PrintTo(const SizeCase &c, std::ostream *os) { *os << c.width << " by " << c.height; }

class ViewportArea : public PanelWindowTest, public testing::WithParamInterface<SizeCase> {};

// Known as soon as the panel is built, before any event (and so any reshape) arrives.
TEST_P(ViewportArea, LeavesThePanelsStripOutAndNeverGoesNegative) {
  const SizeCase c = GetParam();
  const int window = openWindow(c.width, c.height);
  ASSERT_NE(createControlPanel(window, rotation, &zoom), nullptr);
  const Area a = viewportArea();
  EXPECT_EQ(a.x, 0);
  EXPECT_EQ(a.y, kPanelHeight);
  EXPECT_EQ(a.w, c.width);
  EXPECT_EQ(a.h, std::max(c.height - kPanelHeight, 0));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ViewportArea,
                         testing::Values(SizeCase{500, 500}, SizeCase{640, 300}, SizeCase{300, 81},
                                         SizeCase{300, 80}, SizeCase{200, 30}),
                         [](const testing::TestParamInfo<SizeCase> &info) {
                           return std::to_string(info.param.width) + "by" +
                                  std::to_string(info.param.height);
                         });

TEST_F(PanelWindowTest, ViewportAreaOfAWindowWithoutPanelIsTheWholeWindow) {
  const int withPanel = openWindow(400, 300);
  ASSERT_NE(createControlPanel(withPanel, rotation, &zoom), nullptr);
  openWindow(320, 240, "other");
  const Area a = viewportArea();
  EXPECT_EQ(a.y, 0);
  EXPECT_EQ(a.w, 320);
  EXPECT_EQ(a.h, 240);
}

TEST_F(PanelWindowTest, EveryCallReturnsWithTheWindowThatWasCurrent) {
  const int mainWindow = openWindow(500, 500);
  const int other = openWindow(100, 100, "other");
  ASSERT_EQ(glutGetWindow(), other);

  GLUI *panel = GLUI_Master.create_glui_subwindow(mainWindow, GLUI_SUBWINDOW_BOTTOM);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(glutGetWindow(), other) << "create_glui_subwindow";
  panel->set_main_gfx_window(mainWindow);
  EXPECT_EQ(glutGetWindow(), other) << "set_main_gfx_window";
  GLUI_Rotation *ball = panel->add_rotation("Rotacao", rotation, -1);
  EXPECT_EQ(glutGetWindow(), other) << "add_rotation";
  ball->set_spin(1.0);
  EXPECT_EQ(glutGetWindow(), other) << "set_spin";
  panel->add_column(false);
  EXPECT_EQ(glutGetWindow(), other) << "add_column";
  GLUI_Translation *zoomControl = panel->add_translation("Zoom", GLUI_TRANSLATION_Z, &zoom, -1);
  EXPECT_EQ(glutGetWindow(), other) << "add_translation";
  zoomControl->set_speed(0.02f);
  EXPECT_EQ(glutGetWindow(), other) << "set_speed";
  GLUI_Master.set_glutIdleFunc([] {});
  EXPECT_EQ(glutGetWindow(), other) << "set_glutIdleFunc";
  viewportArea();
  EXPECT_EQ(glutGetWindow(), other) << "get_viewport_area";
}

TEST_F(PanelWindowTest, RefusesOtherPlacementsAndBuildsNothing) {
  const int mainWindow = openWindow(500, 500);
  for (long placement : {0L, 1L, 2L, 4L, 9L}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(GLUI_Master.create_glui_subwindow(mainWindow, placement), nullptr) << placement;
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("placement " + std::to_string(placement) + " is not supported"),
              std::string::npos)
        << message;
    EXPECT_EQ(glutGetWindow(), mainWindow);
  }
  // No panel was docked, and no window was made on the way.
  EXPECT_EQ(viewportArea().y, 0);
  EXPECT_EQ(openWindow(10, 10, "next"), mainWindow + 1);
}

TEST_F(PanelWindowTest, RefusesAPanelForAWindowThatDoesNotExist) {
  const int mainWindow = openWindow(500, 500);
  for (int parent : {0, -3, mainWindow + 100}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(GLUI_Master.create_glui_subwindow(parent, GLUI_SUBWINDOW_BOTTOM), nullptr) << parent;
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("no window " + std::to_string(parent)), std::string::npos) << message;
    EXPECT_EQ(glutGetWindow(), mainWindow);
  }
}

TEST_F(PanelWindowTest, RefusesOtherTranslationTypesAndLeavesThePanelAsItWas) {
  const int mainWindow = openWindow(500, 500);
  GLUI *panel = GLUI_Master.create_glui_subwindow(mainWindow, GLUI_SUBWINDOW_BOTTOM);
  ASSERT_NE(panel, nullptr);
  const int emptyHeight = viewportArea().y;
  zoom = 7.0f;
  for (int type : {0, 2, 3, -1}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(panel->add_translation("Zoom", type, &zoom, -1), nullptr) << type;
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("translation type " + std::to_string(type) + " is not supported"),
              std::string::npos)
        << message;
  }
  EXPECT_EQ(viewportArea().y, emptyHeight);
  EXPECT_EQ(zoom, 7.0f);
}

TEST_F(PanelWindowTest, BindingKeepsTheRotationTheMatrixHolds) {
  const int mainWindow = openWindow(500, 500);
  GLUI *panel = GLUI_Master.create_glui_subwindow(mainWindow, GLUI_SUBWINDOW_BOTTOM);
  // A quarter turn about z.
  float quarter[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  panel->add_rotation("a", quarter);
  const float expected[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(quarter[i], expected[i], 1e-7) << "element " << i;

  // Nothing that is a rotation: the ball starts from the identity.
  float garbage[16] = {3, 0, 0, 9, 0, 0, 0, 0, 0, 0, -2, 0, 5, 5, 5, 0};
  panel->add_rotation("b", garbage);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(garbage[i], identity[i]) << "element " << i;

  // A translation takes its variable's value as it is and writes nothing.
  zoom = 2.5f;
  panel->add_translation("c", GLUI_TRANSLATION_Z, &zoom);
  EXPECT_EQ(zoom, 2.5f);
}

TEST_F(PanelWindowTest, PanelSitsAtTheBottomAsWideAsItsParent) {
  const int mainWindow = openWindow(420, 360);
  ASSERT_NE(createControlPanel(mainWindow, rotation, &zoom), nullptr);
  const int panelWindow = glui_detail::toolkit().panels.back()->window();
  // The size and place that the panel's own window reports once the server has it.
  auto geometry = [&](int query) {
    glutSetWindow(panelWindow);
    const int value = glutGet(query);
    glutSetWindow(mainWindow);
    return value;
  };
  EXPECT_TRUE(e2e::waitUntil([&] {
    glutMainLoopEvent();
    return geometry(GLUT_WINDOW_WIDTH) == 420 && geometry(GLUT_WINDOW_HEIGHT) == kPanelHeight;
  }));
  EXPECT_EQ(geometry(GLUT_WINDOW_Y) - glutGet(GLUT_WINDOW_Y), 360 - kPanelHeight);
  EXPECT_EQ(geometry(GLUT_WINDOW_X) - glutGet(GLUT_WINDOW_X), 0);
}

// At rest the panel is drawn once and then never again, however many idle passes run.
TEST_F(PanelWindowTest, AtRestIdlePassesDrawNothingAndCallTheUsersIdle) {
  const int mainWindow = openWindow(500, 500);
  ASSERT_NE(createControlPanel(mainWindow, rotation, &zoom), nullptr);
  // Like the viewer's idle: the main window redrawn on every pass.
  static int userIdleCalls, userWindow;
  userIdleCalls = 0;
  userWindow = mainWindow;
  GLUI_Master.set_glutIdleFunc([] {
    ++userIdleCalls;
    glutSetWindow(userWindow);
    glutPostRedisplay();
  });
  auto &state = glui_detail::toolkit();
  ASSERT_TRUE(drawUntil(state.panelRedraws + 1));
  // Let the first exposures settle: the count stays put for a while.
  unsigned long drawn = state.panelRedraws;
  ASSERT_TRUE(e2e::waitUntil([&] {
    for (int i = 0; i < 50; ++i) glutMainLoopEvent();
    const bool settled = state.panelRedraws == drawn;
    drawn = state.panelRedraws;
    return settled;
  }));
  for (int pass = 0; pass < 500; ++pass) {
    glui_detail::onIdle();
    glutMainLoopEvent();
  }
  EXPECT_EQ(state.panelRedraws, drawn);
  EXPECT_EQ(userIdleCalls, 500);
}

// GLUT's first reshape of the panel's window reports the size the window was made with,
// before any control was in it; the first drawing is at the laid-out size all the same.
TEST_F(PanelWindowTest, FirstDrawingFillsTheLaidOutPanel) {
  const int mainWindow = openWindow(500, 500);
  ASSERT_NE(createControlPanel(mainWindow, rotation, &zoom), nullptr);
  auto &state = glui_detail::toolkit();
  // One batch of events at a time, so that the test stops right after the first drawing.
  ASSERT_TRUE(drawUntil(state.panelRedraws + 1));
  glutSetWindow(state.panels.back()->window());
  std::array<GLint, 4> viewport{};
  glGetIntegerv(GL_VIEWPORT, viewport.data());
  EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, 500, kPanelHeight}));

  // The picture itself, once the server has every request of that drawing.
  XSync(glXGetCurrentDisplay(), False);
  const e2e::Image picture = e2e::grab(glXGetCurrentDrawable());
  ASSERT_EQ(picture.height, kPanelHeight);
  const auto looks = [&](int x, int y, const float rgb[3]) { return shows(picture, x, y, rgb); };
  using namespace glui_detail;
  EXPECT_TRUE(looks(0, 0, colours::highlight)) << "the panel's raised edge, top left";
  EXPECT_TRUE(looks(400, kPanelHeight / 2, colours::panel)) << "the panel's background";
  const int wellCorner = margin + bevel;
  EXPECT_TRUE(looks(wellCorner, wellCorner, colours::well)) << "the ball's well, top left";
  const int ballCentre = margin + controlSize / 2;
  EXPECT_FALSE(looks(ballCentre, ballCentre, colours::well)) << "the sphere in the well";
}

// A control added after the panel has drawn grows the same window, whose GL context keeps
// what the first drawing built there (the ball's display list): both balls are drawn.
TEST_F(PanelWindowTest, GrowsAfterItsFirstDrawingInTheSameWindow) {
  const int mainWindow = openWindow(500, 500);
  GLUI *panel = GLUI_Master.create_glui_subwindow(mainWindow, GLUI_SUBWINDOW_BOTTOM);
  ASSERT_NE(panel, nullptr);
  panel->add_rotation("first", rotation);
  auto &state = glui_detail::toolkit();
  ASSERT_TRUE(drawUntil(state.panelRedraws + 1));
  const int window = state.panels.back()->window();

  float second[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  panel->add_rotation("second", second);
  ASSERT_EQ(state.panels.back()->window(), window);
  const int grown = glui_detail::panelHeight(2);
  glutSetWindow(window);
  ASSERT_TRUE(e2e::waitUntil([&] {
    glutMainLoopEvent();
    glutSetWindow(window);
    return glutGet(GLUT_WINDOW_HEIGHT) == grown;
  }));
  // The first drawing at the new size follows the swap after the resize.
  glutPostRedisplay();
  ASSERT_TRUE(drawUntil(state.panelRedraws + 1));
  glutPostRedisplay();
  ASSERT_TRUE(drawUntil(state.panelRedraws + 1));

  glutSetWindow(window);
  XSync(glXGetCurrentDisplay(), False);
  const e2e::Image picture = e2e::grab(glXGetCurrentDrawable());
  ASSERT_EQ(picture.height, grown);
  using namespace glui_detail;
  const int ballX = margin + controlSize / 2;
  const int firstY = margin + controlSize / 2;
  const int secondY = firstY + controlSize + labelGap + labelHeight + controlGap;
  EXPECT_TRUE(shows(picture, margin + bevel, margin + bevel, colours::well));
  EXPECT_FALSE(shows(picture, ballX, firstY, colours::well)) << "the first ball's sphere";
  EXPECT_FALSE(shows(picture, ballX, secondY, colours::well)) << "the second ball's sphere";
}

}  // namespace
