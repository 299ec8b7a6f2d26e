// What a load left in a real record, in the model's terms, so that the reader and the
// byte-at-a-time model can be compared field by field.
#pragma once

#include <string>
#include <utility>

#include "bmp_model.h"
#include "image/bmp_image.h"

namespace bmp {

inline Outcome outcomeOf(const BmpImage &record, bool result, std::string text) {
  Outcome out;
  out.result = result;
  out.text = std::move(text);
  out.rows = record.rows;
  out.cols = record.cols;
  out.hasBuffer = record.pixels != nullptr;
  // A buffer only ever exists for sizes that are not negative.
  if (out.hasBuffer && out.rows >= 0 && out.cols >= 0)
    out.pixels.assign(record.pixels, record.pixels + size_t{3} * record.rows * record.cols);
  return out;
}

}  // namespace bmp
