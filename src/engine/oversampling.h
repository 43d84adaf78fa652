#pragma once

#include <cstdint>
#include <span>

#include "depth/depth_row.h"
#include "engine/row_plan.h"

// Widens the strip of patternWidth pixels (3 bytes each) in place to patternWidth * factor pixels
// by repeating every pixel factor times. Only factors 2 and 4 change anything.
// REQUIRES: room for patternWidth * factor pixels from `strip` on.
void replicateStrip(uint8_t* strip, int32_t patternWidth, int32_t factor);

// Widens heightWidth depth values in place to heightWidth * factor values, each repeated factor
// times. Only factors 2 and 4 change anything. (The row loop takes its values widened from the
// depth table; this is for depth values converted one to a pixel.)
// REQUIRES: room for heightWidth * factor values from `depthRow` on.
void replicateDepths(DepthValue* depthRow, int32_t heightWidth, int32_t factor);

// Packs `count` pixels from the 2 * count pixels at `row`: each byte of pixel k becomes the mean,
// rounded down, of the same byte of pixels 2k and 2k + 1.
// REQUIRES: room for 2 * count pixels from `row` on.
void averagePairs(uint8_t* row, int32_t count);

// Packs lineBuffer back to output width after a row built at twice it (/VInc). Under /CutOff the
// pixels that the writer skips are packed as well, so that the written window lines up.
void averagePairs(const RowPlan& plan, std::span<uint8_t> lineBuffer);
