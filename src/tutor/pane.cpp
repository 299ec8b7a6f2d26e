/*
 * Lays the calls out as a grid of fixed-width characters, draws it, and turns pointer positions
 * back into cells. The highlights and the hit test both take their places from cellPlaces(), which
 * measures the text as it stands, so when a value gains a digit the cells after it on its line
 * move for both. A press on a number records the cell and its value in `drag`, and motion turns
 * the distance from that press into a new value through Cell::change. Handlers don't draw; they
 * post a redisplay. openPane comes before redrawPane, which needs the window's id.
 */
#include "pane.h"

#include <algorithm>
#include <string>

#include "platform/glut.h"
#include "platform/opengl.h"

#include "calls.h"

namespace tutor {

namespace {

// GLUT's fixed-width font, so that a cell's place follows from its column.
void *const font = GLUT_BITMAP_8_BY_13;
constexpr int baseline = 10;
// Whole characters between the margins: (570 - 12) / 8 gives 69.
constexpr int helpColumns = (paneWidth - 2 * margin) / charWidth;

int paneWindow = 0;
int hovered = -1;  // the cell under the pointer
// A cell of -1 means no drag is under way. The other two stay as the press set them until the next
// press on a number.
struct Drag {
  int cell = -1, pressY = 0;
  double valueAtPress = 0;
} drag;

}  // namespace

std::vector<CellPlace> cellPlaces() {
  std::vector<CellPlace> places;
  const auto &lines = calls().lines;
  for (size_t row = 0; row < lines.size(); ++row) {
    int column = 0;
    for (const Piece &piece : lines[row]) {
      const int width = static_cast<int>(textOf(piece).size());
      if (piece.cell >= 0) places.push_back({static_cast<int>(row), column, width, piece.cell});
      column += width;
    }
  }
  return places;
}

namespace {

int cellAt(int x, int y) {
  for (const CellPlace &p : cellPlaces()) {
    const int left = margin + p.first * charWidth, top = margin + p.line * lineHeight;
    if (x >= left && x < left + p.width * charWidth && y >= top && y < top + lineHeight) {
      return p.cell;
    }
  }
  return -1;
}

void text(int x, int y, const std::string &text) {
  glRasterPos2i(x, y);
  for (char c : text) glutBitmapCharacter(font, c);
}

void box(int x, int y, int width, int height) { glRecti(x, y, x + width, y + height); }

// The help line wraps at a word onto as many rows as it needs under the calls.
std::vector<std::string> wrapped(const std::string &line) {
  std::vector<std::string> rows;
  std::string rest = line;
  while (static_cast<int>(rest.size()) > helpColumns) {
    // The search includes index 69, so a row of exactly 69 characters followed by a space stays
    // whole.
    size_t cut = rest.rfind(' ', static_cast<size_t>(helpColumns));
    if (cut == std::string::npos || cut == 0) cut = static_cast<size_t>(helpColumns);
    rows.push_back(rest.substr(0, cut));
    rest = rest.substr(std::min(rest.size(), cut + 1));
  }
  rows.push_back(rest);
  return rows;
}

std::string helpLine() {
  if (hovered >= 0) return calls().cells[static_cast<size_t>(hovered)].meaning;
  return "Press a number and drag up or down; press a switch to throw it. "
         "r resets, p prints the calls as C, Escape ends.";
}

void drawPane() {
  glClearColor(0.12f, 0.12f, 0.14f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // A dragged cell stays lit even when the pointer has left it.
  const int active = drag.cell >= 0 ? drag.cell : hovered;
  for (const CellPlace &p : cellPlaces()) {
    const bool lit = p.cell == active;
    glColor3f(lit ? 0.45f : 0.22f, lit ? 0.35f : 0.22f, lit ? 0.1f : 0.3f);
    box(margin + p.first * charWidth - 1, margin + p.line * lineHeight, p.width * charWidth + 2,
        lineHeight - 1);
  }
  const auto &lines = calls().lines;
  for (size_t row = 0; row < lines.size(); ++row) {
    int column = 0;
    for (const Piece &piece : lines[row]) {
      const std::string shown = textOf(piece);
      if (piece.cell >= 0) {
        glColor3f(1.0f, 0.85f, 0.3f);
      } else {
        glColor3f(0.85f, 0.88f, 0.9f);
      }
      text(margin + column * charWidth, margin + static_cast<int>(row) * lineHeight + baseline,
           shown);
      column += static_cast<int>(shown.size());
    }
  }
  const int helpTop = margin + static_cast<int>(lines.size()) * lineHeight + lineHeight / 2;
  glColor3f(0.5f, 0.9f, 0.6f);
  int row = 0;
  for (const std::string &part : wrapped(helpLine())) {
    text(margin, helpTop + row++ * lineHeight + baseline, part);
  }
  glutSwapBuffers();
}

// Pixels from the pane's top-left corner, as GLUT reports the pointer.
void reshapePane(int width, int height) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Bottom and top are swapped so that y grows downwards, matching the pointer positions cellAt
  // takes.
  glOrtho(0, width, height, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void pressOrRelease(int button, int state, int x, int y) {
  if (button != GLUT_LEFT_BUTTON) return;
  // Handled before the hit test, so a release ends the drag wherever the pointer is.
  if (state == GLUT_UP) {
    drag.cell = -1;
    glutPostRedisplay();
    return;
  }
  const int cell = cellAt(x, y);
  if (cell < 0) return;
  const Cell &c = calls().cells[static_cast<size_t>(cell)];
  if (c.isSwitch()) {
    c.change(c.get() + 1);
  } else {
    drag = {cell, y, c.get()};
  }
  glutPostRedisplay();
}

// Each pixel above the press adds a step, each below takes one away; past either end of the
// range the value stays at that end.
void dragged(int, int y) {
  if (drag.cell < 0) return;
  const Cell &c = calls().cells[static_cast<size_t>(drag.cell)];
  // Counted from the press, not the last value: pressed at y 200 on 3 with step 0.5, y 190 gives
  // 8, and returning to 200 gives 3 again.
  c.change(drag.valueAtPress + (drag.pressY - y) * c.step);
  glutPostRedisplay();
}

void pointed(int x, int y) {
  const int cell = cellAt(x, y);
  if (cell != hovered) {
    hovered = cell;
    glutPostRedisplay();
  }
}

}  // namespace

int openPane(int x, int y, const char *title, void (*keyboard)(unsigned char, int, int)) {
  glutInitWindowPosition(x, y);
  glutInitWindowSize(paneWidth, paneHeight);
  // The new window becomes current, and GLUT attaches the callbacks below to the current window,
  // so they must follow.
  paneWindow = glutCreateWindow(title);
  glutDisplayFunc(drawPane);
  glutReshapeFunc(reshapePane);
  glutMouseFunc(pressOrRelease);
  glutMotionFunc(dragged);
  glutPassiveMotionFunc(pointed);
  glutKeyboardFunc(keyboard);
  return paneWindow;
}

void redrawPane() {
  // glutPostRedisplay marks the current window, so the caller's is put back afterwards; 0 means
  // there was none.
  const int current = glutGetWindow();
  glutSetWindow(paneWindow);
  glutPostRedisplay();
  if (current != 0) glutSetWindow(current);
}

}  // namespace tutor
