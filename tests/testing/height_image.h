#pragma once

// A height image made in memory, as the reader would leave it, for tests of the depth map.
// Header-only.

#include <cstdint>
#include <vector>

#include "image/image.h"

// The layout of a height image whose grey pixels take greyBytes (1, 2 or 3) bytes, or colour (0).
inline PixelLayout heightLayoutOf(int greyBytes) {
  switch (greyBytes) {
    case 1:
      return PixelLayout::kGrey8;
    case 2:
      return PixelLayout::kGrey16;
    case 3:
      return PixelLayout::kGrey24;
    default:
      return PixelLayout::kBgr;
  }
}

// Rows of grey values of greyBytes (1, 2 or 3) bytes each, stored little-endian as read; for
// greyBytes 0, colours packed as 0xRRGGBB and stored blue, green, red. All rows the same length.
inline Image heightImageOf(int greyBytes, const std::vector<std::vector<int32_t>>& rows) {
  Image image;
  image.layout = heightLayoutOf(greyBytes);
  image.width = rows.empty() ? 0 : static_cast<int32_t>(rows[0].size());
  image.height = static_cast<int32_t>(rows.size());
  const int bytesPerPixel = greyBytes == 0 ? 3 : greyBytes;
  image.rowBytes = image.width * bytesPerPixel;
  for (const auto& row : rows) {
    for (int32_t v : row) {
      // Blue, green, red are the low, middle and high bytes of 0xRRGGBB, so both layouts store
      // the value's bytes from the lowest up.
      for (int b = 0; b < bytesPerPixel; ++b)
        image.pixels.push_back(static_cast<uint8_t>(v >> (8 * b)));
    }
  }
  return image;
}
