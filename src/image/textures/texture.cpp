// Turns the record's image into a texture object under a name the caller picks.
#include "platform/opengl.h"

#include "image/bmp_image.h"

namespace {

// The GL must refuse a size outside 0 .. GL_MAX_TEXTURE_SIZE anyway, but some drivers crash
// on one instead of refusing it (Mesa's software renderer on a width of 2^31 − 1), so such
// an upload is never made. The texture object is then left as a refused upload leaves it.
bool uploadable(int32_t width, int32_t height) {
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  return width >= 0 && height >= 0 && width <= largest && height <= largest;
}

}  // namespace

void BmpImage::makeTexture(unsigned int name) const {
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // rows are tightly packed, 3 × cols bytes
  // Row 0 (the file's first, an ordinary BMP's bottom row) lands at t = 0: upright as it is.
  if (uploadable(cols, rows))
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, cols, rows, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
}
