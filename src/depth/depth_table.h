#pragma once

#include <cstdint>
#include <vector>

#include "depth/depth_mapping.h"
#include "depth/depth_row.h"

// The depth of every height a pixel format can hold, worked out once per run from the mapping, so
// that converting a row takes a lookup per pixel instead of a division. Entries are indexed by
// the stored grey value (8-bit: 256, 16-bit: 65536) or by the luminance (colour:
// kLargestLuminance + 1); inversion and the no-height rule are folded in. 24-bit grey, with 16.7
// million values, keeps the division and has no entries.
struct DepthTable {
  DepthMapping mapping;            // the mapping the entries were made from
  std::vector<DepthValue> depths;  // depth per stored value or luminance; empty for 24-bit grey
};

// Fills `table` from `mapping`, each entry by the formula that convertDepthRow applies. Returns
// 0, or 1 when the memory for the entries is not there (the table is then left without entries).
int buildDepthTable(const DepthMapping& mapping, DepthTable& table);

// convertDepthRow with the table: the same depth values, by lookup.
// REQUIRES: the table is built; depthRow holds width values; heights holds width pixels in the
// layout of table.mapping.
void convertDepthRow(const DepthTable& table, const uint8_t* heights, int32_t width,
                     DepthValue* depthRow);

// The same with each depth value written `repeat` times in a row (2 or 4; any other value means
// once), as rows built at a finer horizontal resolution take them: the values that
// convertDepthRow and then widening each value to `repeat` copies give.
// REQUIRES: depthRow holds width x repeat values.
void convertDepthRow(const DepthTable& table, const uint8_t* heights, int32_t width, int32_t repeat,
                     DepthValue* depthRow);
