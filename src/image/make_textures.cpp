// make_textures OUTPUT_DIR
// Writes the viewer's two default textures, zorv.bmp and mandril.bmp, into OUTPUT_DIR.
// Both are 24-bit bottom-up BMPs with power-of-two sizes. Each shows which way is up: its
// colour runs from a dark shade at the bottom to a light one at the top, and white arrows
// point up. zorv.bmp is warm (red to yellow, three arrows); mandril.bmp is cool (blue to
// cyan, four arrows) and twice as wide, so the two can be told apart on screen and in a file.
#include <cstdint>
#include <cstdio>
#include <string>

#include "image/bmp24_writer.h"

namespace {

using bmp24::Rgb;

struct TextureDesign {
  const char *fileName;
  int width, height;
  Rgb bottom, top;  // the colour of the first and of the last row
  int arrows;       // side by side across the width
};

const TextureDesign designs[] = {
    {"zorv.bmp", 256, 256, {160, 0, 0}, {255, 230, 0}, 3},
    {"mandril.bmp", 512, 256, {0, 0, 160}, {0, 230, 255}, 4},
};

const Rgb arrowColour = {255, 255, 255};

uint8_t mix(uint8_t from, uint8_t to, double f) {
  return static_cast<uint8_t>(from + (to - from) * f + 0.5);
}

// An arrow in a cell of the given size, pointing to larger y: a shaft in the lower part and a
// head (a triangle whose tip is near the top) above it. x and y are relative to the cell.
bool insideArrow(int x, int y, int cellWidth, int cellHeight) {
  const double u = (x + 0.5) / cellWidth - 0.5;  // -0.5 .. 0.5, 0 in the middle
  const double v = (y + 0.5) / cellHeight;       // 0 at the bottom .. 1 at the top
  const bool shaft = v > 0.15 && v < 0.6 && u > -0.08 && u < 0.08;
  const double headHalfWidth = 0.3 * (0.85 - v) / 0.25;  // 0.3 at v = 0.6, 0 at the tip
  const bool head = v >= 0.6 && v < 0.85 && u > -headHalfWidth && u < headHalfWidth;
  return shaft || head;
}

Rgb texel(const TextureDesign &design, int x, int y) {
  const int cellWidth = design.width / design.arrows;
  if (x < cellWidth * design.arrows && insideArrow(x % cellWidth, y, cellWidth, design.height))
    return arrowColour;
  const double f = static_cast<double>(y) / (design.height - 1);
  return {mix(design.bottom.r, design.top.r, f), mix(design.bottom.g, design.top.g, f),
          mix(design.bottom.b, design.top.b, f)};
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  for (const TextureDesign &design : designs) {
    const std::string path = std::string(argv[1]) + "/" + design.fileName;
    const auto colourAt = [&design](int x, int y) { return texel(design, x, y); };
    if (!bmp24::writeFile(path, bmp24::encode(design.width, design.height, colourAt))) {
      std::perror(path.c_str());
      return 1;
    }
  }
  return 0;
}
