// lighting_walkthrough PAGE | --list
// Draws the viewer's frame at rest on $DISPLAY, works the lighting equation through for a
// few of its vertices and writes the page to PAGE. Fails when a hand colour is not GL's, or
// a pixel lies further from its vertex's hand colour than the page allows. --list prints
// every vertex GL lit instead, for choosing new ones. Run in a folder holding the textures.
#include <cstdio>
#include <cstring>
#include <fstream>

#include "frame_capture.h"
#include "lighting_page.h"
#include "page_text.h"
#include "worked_vertices.h"

namespace {

bool agrees(const lighting::WorkedVertex &w) {
  bool ok = true;
  if (!(w.glDifference <= lighting::glTolerance)) {
    std::fprintf(stderr, "lighting-walkthrough: %s: the hand colour differs from GL's by %g\n",
                 w.heading.c_str(), w.glDifference);
    ok = false;
  }
  if (w.visible && !(w.modelDifference <= lighting::rasterTolerance)) {
    std::fprintf(stderr,
                 "lighting-walkthrough: %s: the pixel differs from the colour the rasteriser "
                 "is modelled to give it by %g, more than %g\n",
                 w.heading.c_str(), w.modelDifference, lighting::rasterTolerance);
    ok = false;
  }
  if (w.visible && !(w.pixelDifference <= w.pixelTolerance)) {
    std::fprintf(stderr,
                 "lighting-walkthrough: %s: the pixel differs from the hand colour by %g, "
                 "more than the %g allowed\n",
                 w.heading.c_str(), w.pixelDifference, w.pixelTolerance);
    ok = false;
  }
  return ok;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PAGE | --list\n", argv[0]);
    return 2;
  }
  const lighting::CapturedFrame frame = lighting::captureFrameAtRest();
  if (std::strcmp(argv[1], "--list") == 0) {
    lighting::listCandidates(frame);
    return 0;
  }
  std::fprintf(stderr, "lighting-walkthrough: working %zu feedback polygons through by hand\n",
               frame.polygons.size());
  const std::vector<lighting::WorkedVertex> vertices = lighting::chooseWorkedVertices(frame);
  bool ok = true;
  for (const lighting::WorkedVertex &w : vertices) {
    std::fprintf(stderr, "lighting-walkthrough: %s: hand %s, GL %s (%.2g apart), pixel %s\n",
                 w.heading.c_str(), lighting::rgb(w.lit.colour, 4).c_str(),
                 lighting::rgb(w.glColour, 4).c_str(), w.glDifference,
                 lighting::vec(w.pixel, 4).c_str());
    ok = agrees(w) && ok;
  }
  std::ofstream page(argv[1], std::ios::binary);
  page << lighting::lightingPage(frame, vertices);
  if (!page.flush()) {
    std::fprintf(stderr, "lighting-walkthrough: could not write %s\n", argv[1]);
    return 1;
  }
  return ok ? 0 : 1;
}
