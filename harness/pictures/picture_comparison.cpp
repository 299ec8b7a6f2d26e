/*
 * Compares two RGB pictures pixel by pixel and turns a mismatch into a report and picture files.
 * compare() settles the sizes first, because the loops behind it read both pictures at the first
 * one's coordinates. It then counts the differing pixels, and only when there are too many does it
 * build the marked picture and save all three. pixelsDiffer() decides both the count and the
 * marking, so the magenta pixels are the counted ones.
 */
#include "picture_comparison.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "output_folder.h"

namespace pictures {

namespace {

std::string sizeOf(const Image &image) {
  return std::to_string(image.width) + " x " + std::to_string(image.height);
}

std::string colourOf(Image::Pixel p) {
  return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}

// Needs a difference that was found: with none, x and y are -1 and at() would index outside the
// picture.
std::string firstDifference(const Image &first, const Image &second, const Difference &found,
                            const Names &names) {
  return "the first at x " + std::to_string(found.x) + ", y " + std::to_string(found.y) + ": " +
         names.first + " " + colourOf(first.at(found.x, found.y)) + ", " + names.second + " " +
         colourOf(second.at(found.x, found.y));
}

// The pixels that differ in magenta over the first picture in dim grey: the mark stands out
// whatever the scene's colours, and the scene around it still shows where it is.
Image differencePicture(const Image &first, const Image &second, const Tolerance &tolerance) {
  Image marked = first;
  for (int y = 0; y < first.height; ++y)
    for (int x = 0; x < first.width; ++x) {
      const Image::Pixel a = first.at(x, y);
      uint8_t *p = &marked.rgb[3 * (static_cast<size_t>(y) * first.width + x)];
      if (pixelsDiffer(a, second.at(x, y), tolerance.distance, tolerance.measure)) {
        p[0] = 255, p[1] = 0, p[2] = 255;
      } else {
        // A quarter of the channels' mean: white gives 765 / 12 = 63, so the background stays dark
        // beside the magenta.
        const uint8_t grey = static_cast<uint8_t>((a.r + a.g + a.b) / 12);
        p[0] = p[1] = p[2] = grey;
      }
    }
  return marked;
}

// The pictures written into `folder`, and where they are, or what could not be written.
std::string keepAll(const std::vector<std::pair<const Image *, std::string>> &pictures,
                    const std::string &folder) {
  // Each name joins one of these two lists, depending on whether keep() returned a path.
  std::string kept, failed;
  for (const auto &[picture, name] : pictures)
    (keep(*picture, folder, name) ? kept : failed) += " " + name;
  std::string where = "left in " + folder + "/:" + kept;
  if (!failed.empty()) where += "; could not write" + failed;
  return where;
}

}  // namespace

// The limit itself still passes. (10, 20, 30) and (13, 16, 30) are 7 apart summed but 4 by the
// largest channel, so a distance of 4 tells them apart only when summed.
bool pixelsDiffer(Image::Pixel a, Image::Pixel b, int distance, Measure measure) {
  const int r = std::abs(a.r - b.r), g = std::abs(a.g - b.g), bl = std::abs(a.b - b.b);
  return (measure == Measure::summed ? r + g + bl : std::max({r, g, bl})) > distance;
}

// The sizes are tested first because std::equal reads as many bytes from `b` as from `a` without a
// check. The heights may differ, and zero rows of equally wide pictures are the same.
bool sameRows(const Image &a, const Image &b, int rows) {
  if (rows < 0 || a.width != b.width || a.height < rows || b.height < rows) return false;
  const size_t bytes = static_cast<size_t>(rows) * a.width * 3;
  return std::equal(a.rgb.begin(), a.rgb.begin() + bytes, b.rgb.begin());
}

// Clamps each edge by itself: on an image 100 wide, x -5 with width 20 keeps columns 0 to 14, and
// x 90 keeps 90 to 99. Right and bottom are never less than left and top, so a rectangle wholly
// outside gives an empty size, not a negative one.
Image crop(const Image &image, int x, int y, int width, int height) {
  const int left = std::clamp(x, 0, image.width), top = std::clamp(y, 0, image.height);
  const int right = std::clamp(x + width, left, image.width);
  const int bottom = std::clamp(y + height, top, image.height);
  Image part;
  part.width = right - left;
  part.height = bottom - top;
  part.rgb.reserve(static_cast<size_t>(part.width) * part.height * 3);
  for (int row = top; row < bottom; ++row) {
    // Rows are stepped by the full image's width, while only the part's width is copied from each.
    const auto start = image.rgb.begin() + 3 * (static_cast<size_t>(row) * image.width + left);
    part.rgb.insert(part.rgb.end(), start, start + 3 * part.width);
  }
  return part;
}

// `b` must be at least as large as `a`, which is not checked here. The count is compared before it
// is raised, so only the first differing pixel, row by row from the top, sets x and y.
Difference difference(const Image &a, const Image &b, int distance, Measure measure) {
  Difference found;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (pixelsDiffer(a.at(x, y), b.at(x, y), distance, measure) && found.pixels++ == 0)
        found.x = x, found.y = y;
  return found;
}

Comparison compare(const Image &first, const Image &second, const Tolerance &tolerance,
                   const Names &names, const std::string &folder) {
  const std::string firstFile = names.comparison + "-" + names.first + ".png",
                    secondFile = names.comparison + "-" + names.second + ".png",
                    differenceFile = names.comparison + "-difference.png";
  Comparison result;
  if (first.width != second.width || first.height != second.height) {
    result.report = names.comparison + ": the pictures differ in size, " + names.first + " " +
                    sizeOf(first) + " and " + names.second + " " + sizeOf(second) + "; " +
                    keepAll({{&first, firstFile}, {&second, secondFile}}, folder);
    // Leaves both counts at 0 and matches false; with no shared size there is no difference
    // picture.
    return result;
  }
  const Difference found = difference(first, second, tolerance.distance, tolerance.measure);
  result.differing = found.pixels;
  result.pixels = static_cast<long>(first.width) * first.height;
  result.matches = found.pixels <= tolerance.pixels;
  if (result.matches) {
    // Usually there is nothing to remove, and a removal that fails must not throw or change the
    // result.
    std::error_code ignored;
    for (const std::string &file : {firstFile, secondFile, differenceFile})
      std::filesystem::remove(folder + "/" + file, ignored);
    return result;
  }
  const Image marked = differencePicture(first, second, tolerance);
  result.report =
      names.comparison + ": " + std::to_string(found.pixels) + " of " +
      std::to_string(result.pixels) + " pixels differ (" + std::to_string(tolerance.pixels) +
      " may), " + firstDifference(first, second, found, names) + "; " +
      keepAll({{&first, firstFile}, {&second, secondFile}, {&marked, differenceFile}}, folder);
  return result;
}

}  // namespace pictures
