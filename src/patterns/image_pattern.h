#pragma once

#include <cstdint>

#include "image/image.h"

// How a pattern image is laid into a strip.
struct ImagePatternOptions {
  int32_t patternWidth = 68;  // strip width: the width the image is stretched to
  bool stretchX = false;      // stretch the image row to the buffer's width
  bool stretchY = false;      // spread the image over the picture's rows once
  bool stretchRatio = false;  // advance image rows by image width / patternWidth
};

// Pattern type 0: fills pixels 0 to w - 1 of buffer from the pattern-image row that picture row
// `row` shows. stretchY spreads the image over pictureRows rows once (a single-row picture shows
// pattern row 0); stretchRatio advances rows by image.width / patternWidth; otherwise the image
// repeats downwards. stretchX maps the whole image row onto the w pixels, both ends kept; without
// it the first w pixels of the row are copied. With w = image.width both give the image row as it
// is (the fill row). No random draws, no state kept between rows.
// REQUIRES: patternWidth >= 1, image.height >= 1; without stretchX, w <= image.width
// (decidePatternStretch guarantees this for the strip).
void imagePatternRow(uint8_t* buffer, int32_t w, int32_t row, const ImagePatternOptions& options,
                     const Image& image, int32_t pictureRows);
