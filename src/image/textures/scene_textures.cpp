#include "image/scene_textures.h"

#include "app/shared_state.h"

namespace {

const char *const firstImageFile = "zorv.bmp";
const char *const secondImageFile = "mandril.bmp";

}  // namespace

// The load results are not looked at: each texture is made from whatever the record holds.
void createSceneTextures() {
  sharedImage.loadBmp(firstImageFile);
  sharedImage.makeTexture(TEXTURE_FIRST);
  sharedImage.loadBmp(secondImageFile);
  sharedImage.makeTexture(TEXTURE_SECOND);
}
