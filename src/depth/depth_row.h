#pragma once

#include <cstdint>

#include "depth/depth_mapping.h"

// Converts `width` heights, stored from `heights` on in the mapping's layout, into depth values
// in depthRow: depth = (scaled height - offset) / scale, stored in 16 bits. A 16- or 24-bit raw 0
// (no height) always gives 0. Negative depth values, which 16- and 24-bit grey give with Z
// stretching and invert, are stored as 0: the linking has no meaning for them.
// REQUIRES: depthRow holds width values; heights holds width pixels.
void convertDepthRow(const DepthMapping& mapping, const uint8_t* heights, int32_t width,
                     int16_t* depthRow);
