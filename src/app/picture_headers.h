#pragma once

#include <cstdint>

#include "image/image.h"

// The size and pixel layout of a picture, known once its header is read.
struct PictureShape {
  int32_t width = 0;
  int32_t height = 0;
  PixelLayout layout = PixelLayout::kGrey8;

  bool operator==(const PictureShape&) const = default;
};

// What a run plans by besides the settings: the headers of its pictures, read before any pixel.
struct PictureHeaders {
  PictureShape heightImage;   // the height image
  PictureShape patternImage;  // the pattern image of pattern type 0; all 0 for the other types

  bool operator==(const PictureHeaders&) const = default;
};
