#pragma once

#include <cstdint>

#include "image/image.h"

// How the heights of one height image become depth values, fixed once per run by the range
// scaling: depth = (scaled height - offset) / scale, the scaled height being the height value
// times 1000 for 8-bit grey and colour and the value itself for 16- and 24-bit grey.
struct DepthMapping {
  PixelLayout layout = PixelLayout::kGrey8;  // the height image's pixels
  bool invert = false;                       // heights reversed (/Inv)
  int32_t scale = 1;                         // divisor; never 0
  int32_t offset = 0;                        // subtrahend
};

// The height of a colour pixel is its luminance, green weighing most: 17 x green + 4 x blue +
// 9 x red, from 0 to kLargestLuminance.
constexpr int32_t kLuminanceRed = 9;
constexpr int32_t kLuminanceGreen = 17;
constexpr int32_t kLuminanceBlue = 4;
constexpr int32_t kLargestLuminance = 255 * (kLuminanceRed + kLuminanceGreen + kLuminanceBlue);

// The luminance of a pixel stored blue, green, red.
inline int32_t luminance(const uint8_t* bgr) {
  return kLuminanceGreen * bgr[1] + kLuminanceBlue * bgr[0] + kLuminanceRed * bgr[2];
}

// The height value of one pixel as the range scan counts it: the grey value or the luminance
// (colour, greyBytes 0), reversed under invert; a 16- or 24-bit raw 0 (no height) is never
// reversed. `pixel` points at the pixel's first stored byte.
// Inline, so that a loop over one pixel format folds the switch away.
inline int32_t heightValue(const uint8_t* pixel, int32_t greyBytes, bool invert) {
  switch (greyBytes) {
    case 1:
      return invert ? 255 - pixel[0] : pixel[0];
    case 2: {
      const int32_t v = pixel[0] + 256 * pixel[1];
      return invert && v != 0 ? 65535 - v : v;
    }
    case 3: {
      const int32_t v = pixel[0] + 256 * pixel[1] + 65536 * pixel[2];
      return invert && v != 0 ? 16777215 - v : v;
    }
    default: {
      const int32_t u = luminance(pixel);
      return invert ? kLargestLuminance - u : u;
    }
  }
}
