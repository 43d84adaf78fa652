#pragma once

#include <cstdint>

#include "depth/depth_mapping.h"

// One depth value: a distance in oversampled pixels, -1 marking a hidden entry. 32 bits wide: a
// strip may be up to 65535 pixels wide, and the depths of a deep picture pass 32767 with it.
using DepthValue = int32_t;

// Converts `width` heights, stored from `heights` on in the mapping's layout, into depth values
// in depthRow: depth = (scaled height - offset) / scale. A 16- or 24-bit raw 0 (no height) always
// gives 0. Negative depth values, which 16- and 24-bit grey give with Z stretching and invert,
// are stored as 0: the linking has no meaning for them.
// REQUIRES: depthRow holds width values; heights holds width pixels.
void convertDepthRow(const DepthMapping& mapping, const uint8_t* heights, int32_t width,
                     DepthValue* depthRow);

// The depth of one scaled height (the height value, times 1000 for 8-bit grey and colour) under
// the mapping, as every conversion stores it.
DepthValue depthOfScaledHeight(const DepthMapping& mapping, int64_t scaledHeight);
