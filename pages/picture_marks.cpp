#include "picture_marks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace pages {

namespace {

// A mark shows on any colour: a white ring between two black ones around the pixel's centre,
// its number in white on a black box above right, in 5 × 7 digits drawn twice that size.
constexpr int glyphWidth = 5, glyphHeight = 7, glyphScale = 2, labelMargin = 2, labelOffset = 9;
constexpr uint8_t white = 255, black = 0;

// A row's bits from the left: bit 4 is the leftmost of the five columns.
constexpr uint8_t digitGlyphs[10][glyphHeight] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
};

// White from 5 to 7 pixels out, black from 3.5 to 8.5 around it. Offsets between pixel
// centres are whole numbers, so the ring is the same on every machine.
void ring(e2e::Image &image, int cx, int cy) {
  for (int dy = -8; dy <= 8; ++dy)
    for (int dx = -8; dx <= 8; ++dx) {
      const double d = std::hypot(dx, dy);
      if (d >= 3.5 && d <= 8.5)
        paint(image, cx + dx, cy + dy, d >= 5.0 && d <= 7.0 ? white : black);
    }
}

// The box is kept inside the picture, so a number beside its edge is still read whole.
void label(e2e::Image &image, int cx, int cy, int number) {
  const std::string digits = std::to_string(number);
  const int advance = (glyphWidth + 1) * glyphScale;
  const int width = static_cast<int>(digits.size()) * advance - glyphScale + 2 * labelMargin;
  const int height = glyphHeight * glyphScale + 2 * labelMargin;
  const int left = std::clamp(cx + labelOffset, 0, image.width - width);
  const int top = std::clamp(cy - labelOffset - height, 0, image.height - height);
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) paint(image, x, y, black);
  for (size_t k = 0; k < digits.size(); ++k)
    for (int row = 0; row < glyphHeight * glyphScale; ++row)
      for (int col = 0; col < glyphWidth * glyphScale; ++col)
        if (digitGlyphs[digits[k] - '0'][row / glyphScale] & (0x10 >> (col / glyphScale)))
          paint(image, left + labelMargin + static_cast<int>(k) * advance + col,
                top + labelMargin + row, white);
}

}  // namespace

void paint(e2e::Image &image, int x, int y, uint8_t grey) {
  if (x >= 0 && y >= 0 && x < image.width && y < image.height)
    std::fill_n(image.rgb.begin() + 3 * (static_cast<size_t>(y) * image.width + x), 3, grey);
}

// Numbers after every ring, so that no ring covers a number.
e2e::Image markedPicture(e2e::Image image, const std::vector<std::pair<int, int>> &pixels,
                         int first) {
  for (const auto &[x, y] : pixels) ring(image, x, y);
  for (size_t k = 0; k < pixels.size(); ++k)
    label(image, pixels[k].first, pixels[k].second, first + static_cast<int>(k));
  return image;
}

e2e::Image enlarged(const e2e::Image &image, int zoom) {
  e2e::Image out{image.width * zoom, image.height * zoom, {}};
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const e2e::Image::Pixel p = image.at(x / zoom, y / zoom);
      out.rgb.insert(out.rgb.end(), {p.r, p.g, p.b});
    }
  return out;
}

void frameAround(e2e::Image &image, int left, int top, int width, int height) {
  for (int x = left - 1; x <= left + width; ++x)
    for (int y : {top - 1, top + height}) paint(image, x, y, white);
  for (int y = top - 1; y <= top + height; ++y)
    for (int x : {left - 1, left + width}) paint(image, x, y, white);
}

void circle(e2e::Image &image, double cx, double cy, double r) {
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const double off = std::fabs(std::hypot(x - cx, y - cy) - r);
      if (off <= 1.5) paint(image, x, y, off <= 0.5 ? white : black);
    }
}

void dot(e2e::Image &image, int x, int y) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      paint(image, x + dx, y + dy, std::abs(dx) < 2 && std::abs(dy) < 2 ? white : black);
}

}  // namespace pages
