// The frame's calls as C text, in the order the set-up and the frame make them, with each
// number a person may change as a cell bound to the live scene.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace tutor {

// A number of the scene or a switch. A number moves by `step` within [low(), hi]; a switch
// takes the values 0 .. names.size() - 1, each shown by its name.
struct Cell {
  std::string meaning;  // the line under the pane
  double lo = 0, hi = 0, step = 1;
  std::vector<std::string> names;
  std::function<double()> get;
  std::function<void(double)> set;
  std::function<double()> lowest;  // where the low end moves with other values; else lo

  bool isSwitch() const { return !names.empty(); }
  double low() const { return lowest ? lowest() : lo; }
  std::string shown() const;
  // `value`, kept within the range (a switch's wraps round), then given to the live scene.
  void change(double value) const;
};

// Text, or a cell's current value.
struct Piece {
  std::function<std::string()> text;
  int cell = -1;
};
using Line = std::vector<Piece>;

struct Calls {
  std::vector<Cell> cells;
  std::vector<Line> lines;
};

// Built once, bound to tutor::live.
const Calls &calls();

std::string textOf(const Piece &piece);
std::string textOf(const Line &line);

// Every line, as C a person can paste into a program of their own.
void printCalls(std::FILE *out);

}  // namespace tutor
