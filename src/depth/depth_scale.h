#pragma once

#include <cstdint>

#include "app/run_settings.h"
#include "formats/tga/tga_image.h"

// Fixes depthScale and depthOffset of the height image for the whole run, so that a depth value
// is (scaled height - depthOffset) / depthScale, the scaled height being the height value times
// 1000 for 8-bit grey and colour and the value itself for 16- and 24-bit grey. Without stretchZ
// the full range of the pixel format is mapped onto 0 .. about depthDivisor / 100 (depthDivisor =
// patternWidth x patternUse x oversampleFactor); with stretchZ (1) the image is scanned and the
// range of heights present is mapped instead, printing a progress text meanwhile. depthScale is
// never 0.
void scaleDepthRange(TgaImage& heightImage, int32_t stretchZ, const RunSettings& settings);

// The height value of one pixel as the range scan counts it: the grey value or the luminance
// 17 x green + 4 x blue + 9 x red (colour, greyBytes 0), reversed under invert; a 16- or 24-bit
// raw 0 (no height) is never reversed. `pixel` points at the pixel's first stored byte.
// Inline, so that a loop over one pixel format folds the switch away.
inline int32_t heightValue(const uint8_t* pixel, int32_t greyBytes, int32_t invert) {
  switch (greyBytes) {
    case 1:
      return invert == 1 ? 255 - pixel[0] : pixel[0];
    case 2: {
      const int32_t v = pixel[0] + 256 * pixel[1];
      return invert == 1 && v != 0 ? 65535 - v : v;
    }
    case 3: {
      const int32_t v = pixel[0] + 256 * pixel[1] + 65536 * pixel[2];
      return invert == 1 && v != 0 ? 16777215 - v : v;
    }
    default: {
      const int32_t u = 17 * pixel[1] + 4 * pixel[0] + 9 * pixel[2];  // blue, green, red
      return invert == 1 ? 7650 - u : u;
    }
  }
}
