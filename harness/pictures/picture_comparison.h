// The one comparison of two pictures that every picture check makes. A failed one says where
// the pictures first part and leaves both, and a picture of where they differ, for a person to
// look at.
#pragma once

#include <string>

#include "image.h"

namespace pictures {

// How far apart two pixels are: their three channels' differences added up, or the largest of
// the three.
enum class Measure { summed, largestChannel };

// True when `a` and `b` are further apart than `distance` by `measure`.
bool pixelsDiffer(Image::Pixel a, Image::Pixel b, int distance, Measure measure);

// True when both pictures are as wide and their first `rows` rows are the same byte for byte
// (false when either is lower than `rows` or `rows` is negative): whether the top part of a
// window, such as a scene above a panel, changed between two screenshots.
bool sameRows(const Image &a, const Image &b, int rows);

// The part of `image` in the `width` × `height` rectangle whose top left corner is (x, y):
// smaller than asked, or empty, where the rectangle reaches past the image.
Image crop(const Image &image, int x, int y, int width, int height);

// How far two pictures may differ and still match, each check's own: a pixel differs when it
// is further than `distance` from the other picture's by `measure`, and at most `pixels`
// pixels may.
struct Tolerance {
  int distance = 0;
  Measure measure = Measure::largestChannel;
  long pixels = 0;
};

// Where two pictures of one size differ: how many pixels do, and the first in reading order
// (x and y -1 when none does).
struct Difference {
  long pixels = 0;
  int x = -1, y = -1;
};
Difference difference(const Image &a, const Image &b, int distance, Measure measure);

// The names a comparison's report and files go by: "NAME-FIRST.png", "NAME-SECOND.png" and
// "NAME-difference.png".
struct Names {
  std::string comparison, first, second;
};

struct Comparison {
  bool matches = false;
  long differing = 0, pixels = 0;  // pixels that differ, of all; 0 of 0 for pictures of two sizes
  std::string report;              // why they do not match; empty when they do
};

// Holds `second` to `first`. When the two do not match, by size or by more pixels than
// `tolerance` lets differ, it writes both pictures and (for one size) the difference picture
// into `folder`, and the report names the first differing pixel, its colours in both and the
// files. When they match it writes nothing, and removes what an earlier failure of the same
// comparison left there.
Comparison compare(const Image &first, const Image &second, const Tolerance &tolerance,
                   const Names &names, const std::string &folder);

}  // namespace pictures
