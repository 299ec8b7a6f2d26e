// What the pages draw over their pictures (e2e::Image, rows from the top): numbered rings at
// the pixels a page works, and the plain lines, dots and enlargements of its diagrams.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "e2e.h"

namespace pages {

// A pixel of `image` made grey; none outside the image.
void paint(e2e::Image &image, int x, int y, uint8_t grey);

// `image` with a ring around each of `pixels` and beside it its number, counted from `first`.
e2e::Image markedPicture(e2e::Image image, const std::vector<std::pair<int, int>> &pixels,
                         int first = 1);

// Each pixel `zoom` times as wide and as high.
e2e::Image enlarged(const e2e::Image &image, int zoom);

// A white line just outside the rectangle of `width` × `height` pixels from (left, top).
void frameAround(e2e::Image &image, int left, int top, int width, int height);

// A white circle of radius `r` about (cx, cy), a pixel wide between black ones.
void circle(e2e::Image &image, double cx, double cy, double r);

// A white square of 3 × 3 pixels in a black one of 5 × 5 about (x, y).
void dot(e2e::Image &image, int x, int y);

}  // namespace pages
