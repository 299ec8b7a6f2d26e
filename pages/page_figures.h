// How the pages print their figures: fixed decimals, vectors, matrices as fenced blocks, and
// differences too small to read the same on every CPU given as a bound.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "lighting_equation.h"
#include "page_text.h"

namespace pages {

// Fixed decimals; a value that rounds to zero prints without a sign.
std::string num(double v, int decimals = 6);

// Every component, in parentheses.
template <size_t N>
std::string vec(const std::array<double, N> &v, int decimals = 6) {
  std::string out = "(";
  for (size_t k = 0; k < N; ++k) out += (k ? ", " : "") + num(v[k], decimals);
  return out + ")";
}

// The first N of `v` under their keys, in order: figures({"xn", "yn", "zn"}, ndc.data()).
template <size_t N>
Values figures(const char *const (&keys)[N], const double *v, int decimals = 6) {
  Values out;
  for (size_t k = 0; k < N; ++k) out[keys[k]] = num(v[k], decimals);
  return out;
}

// A fenced block, row by row.
std::string matrixRows(const lighting::Mat4 &m);

// Below `limit` as "less than limit", so that the page reads the same on every CPU.
std::string bound(double d, double limit);

// The largest difference between two matrices' entries, of doubles or of floats.
template <typename A, typename B>
double largestDifference(const A &a, const B &b) {
  double d = 0.0;
  for (size_t k = 0; k < a.size(); ++k) d = std::max(d, std::fabs(a[k] - b[k]));
  return d;
}

}  // namespace pages
