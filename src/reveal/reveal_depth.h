#pragma once

#include <cstdint>
#include <vector>

#include "image/image.h"

// Recovering the depth of every pixel of a stereogram: the repeat distance of each pixel (see
// row_match.h) over the whole picture, on all cores, and the depth map made from it.

// What to search.
struct RevealSettings {
  int32_t strip = 0;       // the background's repeat distance in pixels
  int32_t depthRange = 0;  // the largest depth searched: repeats from strip - depthRange on
  int32_t threads = 0;     // 0: one per core
};

// The depth range that the generator's defaults can make for a strip width: 24 per cent of the
// strip, the default usage percentage, and one pixel more for the rounding of a stretched height
// range; never the whole strip.
int32_t defaultDepthRange(int32_t strip);

// The repeat distance of every pixel of a picture.
struct RevealedDepth {
  int32_t width = 0;
  int32_t height = 0;
  int32_t strip = 0;               // the background's repeat distance
  int32_t depthRange = 0;          // the largest depth searched
  std::vector<int16_t> distances;  // in half pixels, width x height, row 0 at the top;
                                   // kUnknownDistance where no clear match was found
  int64_t unknownCount = 0;        // pixels with kUnknownDistance
};

// Matches every row of the picture against itself, the rows split into bands over
// settings.threads threads. Allocates (std::bad_alloc when memory runs out).
// REQUIRES: blue-green-red pixels; 1 <= depthRange < strip; 2 * strip <= picture.width.
RevealedDepth revealDepth(const Image& picture, const RevealSettings& settings);

// The depth map as an 8-bit grey picture of the same size. Depth is strip minus distance; by
// default it is scaled, in half pixels, so that the background (0) is black and the nearest depth
// found white (255); `raw` writes the depth in whole pixels itself (halves rounded up). Unknown
// pixels get `unknownValue`.
// REQUIRES: with raw, depthRange <= 255; 0 <= unknownValue <= 255.
Image depthMapImage(const RevealedDepth& revealed, bool raw, int32_t unknownValue);
