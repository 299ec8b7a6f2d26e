// Numbers as the lighting page prints them: fixed decimals, no "-0", vectors in brackets.
#pragma once

#include <string>

#include "vectors.h"

namespace lighting {

std::string num(double v, int decimals = 6);
std::string vec(const Vec3 &v, int decimals = 6);
std::string rgba(const Vec4 &c, int decimals = 6);
std::string rgb(const Vec4 &c, int decimals = 6);
// Decimals for what llvmpipe computed (feedback colours and positions, pixels, depths): its
// last digits may change with the CPU's vector width, so fewer are shown.
constexpr int glDecimals = 4;
// A figure to glDecimals decimals, or to two significant digits when it is too small to show
// in them (a trace of specular), which would otherwise read as 0.
std::string shortNum(double v);
std::string shortRgb(const Vec4 &c);
// A difference, which changes in its last digits between CPUs: small ones are given as a
// bound, so the page stays the same wherever it is made.
std::string difference(double d);
std::string matrixRows(const Mat4 &m, int decimals = 6);  // a fenced block, row by row

}  // namespace lighting
