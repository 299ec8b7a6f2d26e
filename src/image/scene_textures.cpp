#include "image/scene_textures.h"

#include "app/shared_state.h"

namespace {

const char *const kFirstImageFile = "zorv.bmp";
const char *const kSecondImageFile = "mandril.bmp";

}  // namespace

// The load results are not looked at: each texture is made from whatever the record holds.
void createSceneTextures() {
  sharedImage.loadBmp(kFirstImageFile);
  sharedImage.makeTexture(TEXTURE_FIRST);
  sharedImage.loadBmp(kSecondImageFile);
  sharedImage.makeTexture(TEXTURE_SECOND);
}
