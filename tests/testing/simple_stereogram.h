#pragma once

// Random-dot stereograms made the simplest way, for the tests of stereogram-reveal's matching:
// each row starts with a strip of random pixels, and every later pixel copies the one its repeat
// distance to the left. Header-only.

#include <cstdint>
#include <functional>

#include "image/image.h"

// Depth in pixels at (x, y); the repeat distance there is strip - depth.
using DepthAt = std::function<int32_t(int32_t x, int32_t y)>;

// A blue-green-red picture. Strip pixels are black or white, or with `colour` any of eight
// colours, drawn from a fixed-seed generator; each drawn dot covers `dotWidth` pixels (2 as in a
// strip widened for a picture built at twice its width).
inline Image simpleStereogram(int32_t width, int32_t height, int32_t strip, const DepthAt& depthAt,
                              uint32_t seed = 1, bool colour = false, int32_t dotWidth = 1) {
  Image picture;
  picture.width = width;
  picture.height = height;
  picture.layout = PixelLayout::kBgr;
  picture.rowBytes = 3 * width;
  picture.pixels.assign(static_cast<size_t>(picture.rowBytes) * static_cast<size_t>(height), 0);
  uint32_t state = seed;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row =
        picture.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(picture.rowBytes);
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* pixel = row + 3 * static_cast<size_t>(x);
      if (x < strip && x % dotWidth != 0) {
        for (int c = 0; c < 3; ++c) pixel[c] = pixel[c - 3];
      } else if (x < strip) {
        state = state * 1103515245u + 12345u;
        const uint32_t bits = state >> 16;
        for (int c = 0; c < 3; ++c) {
          pixel[c] = colour ? static_cast<uint8_t>((bits >> c) & 1 ? 255 : 0)
                            : static_cast<uint8_t>(bits & 1 ? 255 : 0);
        }
      } else {
        const uint8_t* source = row + 3 * static_cast<size_t>(x - (strip - depthAt(x, y)));
        for (int c = 0; c < 3; ++c) pixel[c] = source[c];
      }
    }
  }
  return picture;
}

// A picture of one colour, or of a pattern that repeats every `period` pixels along the rows.
inline Image patternPicture(int32_t width, int32_t height, int32_t period) {
  Image picture;
  picture.width = width;
  picture.height = height;
  picture.layout = PixelLayout::kBgr;
  picture.rowBytes = 3 * width;
  picture.pixels.resize(static_cast<size_t>(picture.rowBytes) * static_cast<size_t>(height));
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    const size_t x = (i / 3) % static_cast<size_t>(width);
    picture.pixels[i] =
        static_cast<uint8_t>(period <= 1 ? 128 : x % static_cast<size_t>(period) * 60);
  }
  return picture;
}
