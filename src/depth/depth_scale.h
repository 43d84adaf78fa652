#pragma once

#include <cstdint>

#include "depth/depth_mapping.h"
#include "formats/row_source.h"
#include "image/image.h"
#include "support/status.h"

// What the depth range depends on besides the picture.
struct DepthScaleOptions {
  int32_t patternWidth = 68;     // strip width in pixels
  int32_t patternUse = 24;       // usage percentage of the strip: the depth range
  int32_t oversampleFactor = 1;  // 1, 2 or 4
  bool stretchZ = false;         // map the range of heights present instead of the full range
  bool invert = false;           // heights reversed
};

// Whether scaleDepthRange scans the rows for the range of heights present (stretchZ), a pass over
// the whole height image that the program shows with a progress text; without it the scaling
// reads nothing.
bool scansHeightRange(const DepthScaleOptions& options);

// Fixes the depth mapping of the height image for the whole run. Without stretchZ the full range
// of the pixel format is mapped onto 0 .. about depthDivisor / 100 (depthDivisor = patternWidth x
// patternUse x oversampleFactor); with stretchZ the image is scanned and the range of heights
// present is mapped instead. The scale is never 0.
DepthMapping scaleDepthRange(const Image& heightImage, const DepthScaleOptions& options);

// How many depth values a height image of `layout` shows, from the background's 0 to the depth of
// the highest height: without stretchZ that of the full range of the layout; with it that of the
// highest height present, which lands at about depthDivisor / 100 whatever the picture.
int32_t depthPlanes(PixelLayout layout, const DepthScaleOptions& options);

// The same for rows read from a source: with stretchZ the rows are read once for the scan and the
// source is then rewound, so that the stereogram reads them again from the top. On success
// `mapping` is set; the scan fails with the failure of the first row that could not be read, or
// as noMemoryToRead() when there is no memory for one row.
Status scaleDepthRange(RowSource& heights, const DepthScaleOptions& options, DepthMapping& mapping);
