#pragma once

#include <cstdint>

#include "formats/tga/tga_image.h"

// Converts row `row` of the height image into width depth values in depthRow with the depthScale
// and depthOffset of the image: depth = (scaled height - depthOffset) / depthScale, stored in 16
// bits. A 16- or 24-bit raw 0 (no height) always gives 0. Negative depth values, which 16- and
// 24-bit grey give with Z stretching and invert, are stored as 0: the linking has no meaning for
// them.
// REQUIRES: depthRow holds width values; depthScale is not 0.
void convertDepthRow(const TgaImage& heightImage, int16_t* depthRow, int32_t row, int32_t invert);
