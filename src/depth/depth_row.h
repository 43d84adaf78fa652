#pragma once

#include <cstdint>

#include "tga/tga_image.h"

// Converts row `row` of the height image into width depth values in depthRow, whose storage also
// takes the raw row first. REQUIRES: depthRow holds rowBytes bytes and width values.
void convertDepthRow(const TgaImage& heightImage, int16_t* depthRow, int32_t row, int32_t invert);
