// stb_image's implementation, compiled once for the loading benchmark's comparison.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
