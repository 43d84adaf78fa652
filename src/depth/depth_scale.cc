#include "depth/depth_scale.h"

#include <new>
#include <vector>

#include "depth/depth_row.h"
#include "formats/decoding.h"

namespace {

// Full value range of each pixel format times the factor that keeps fractions of a depth step:
// 100000 for 8-bit grey and colour (1000 in the conversion times 100 for the percentage), 100 for
// the wider greys.
int32_t fullRangeConstant(int32_t greyBytes) {
  switch (greyBytes) {
    case 1:
      return 25500000;  // 255 x 100000
    case 2:
      return 6553500;  // 65535 x 100
    case 3:
      return 1677721500;  // 16777215 x 100
    default:
      return kLargestLuminance * 100000;  // colour: the luminance
  }
}

constexpr int32_t kNoValueYet = 16777216;  // above every 24-bit value: the scan's first minimum

// depthDivisor = patternWidth x patternUse x oversampleFactor, never 0. The options are not
// range-checked, so the product of three of them may not fit 32 bits; formed in 64 bits, a divisor
// beyond the full-range constants simply gives the smallest scale.
int64_t depthDivisorOf(const DepthScaleOptions& options) {
  const int64_t divisor =
      static_cast<int64_t>(options.patternWidth) * options.patternUse * options.oversampleFactor;
  return divisor == 0 ? 1 : divisor;
}

// The mapping without Z stretching: the full range of the layout onto the depth range.
DepthMapping fullRangeMapping(PixelLayout layout, const DepthScaleOptions& options) {
  DepthMapping mapping;
  mapping.layout = layout;
  mapping.invert = options.invert;
  int32_t scale =
      static_cast<int32_t>(fullRangeConstant(greyBytes(layout)) / depthDivisorOf(options));
  if (scale == 0) scale = 1;
  mapping.scale = scale;
  // Half a depth step, so that the conversion rounds rather than truncates.
  mapping.offset = scale / 2;
  return mapping;
}

}  // namespace

bool scansHeightRange(const DepthScaleOptions& options) { return options.stretchZ; }

Status scaleDepthRange(RowSource& heights, const DepthScaleOptions& options, DepthMapping& result) {
  if (!scansHeightRange(options)) {
    result = fullRangeMapping(heights.layout(), options);
    return Status();
  }
  const int64_t depthDivisor = depthDivisorOf(options);
  const int32_t storedBytes = greyBytes(heights.layout());
  DepthMapping mapping;
  mapping.layout = heights.layout();
  mapping.invert = options.invert;

  std::vector<uint8_t> row;
  try {
    row.resize(static_cast<size_t>(heights.rowBytes()));
  } catch (const std::bad_alloc&) {
    return noMemoryToRead();
  }
  const int32_t pixelBytes = storedBytes >= 1 && storedBytes <= 3 ? storedBytes : 3;
  // In 16- and 24-bit grey the value 0 is the background, which takes no part in the range.
  const bool hasBackground = storedBytes == 2 || storedBytes == 3;
  int32_t largest = 0;
  int32_t smallest = kNoValueYet;
  bool noHeightSeen = false;
  for (int32_t r = 0; r < heights.height(); ++r) {
    if (Status status = heights.readRow(row.data()); !status.ok()) return status;
    const uint8_t* pixel = row.data();
    for (int32_t i = 0; i < heights.width(); ++i, pixel += pixelBytes) {
      const int32_t value = heightValue(pixel, storedBytes, options.invert);
      if (hasBackground && value == 0) {
        noHeightSeen = true;
        continue;
      }
      if (value > largest) largest = value;
      if (value < smallest) smallest = value;
    }
  }
  // A 16- or 24-bit picture of no-height pixels alone (the background, and under invert the raw
  // full heights) counts nothing. Left at its start, the minimum would make the span negative and
  // the scale with it, which lifts the reversed full heights to the top of the depth range; an
  // empty range is taken as the one height 0 instead, so that every depth is 0.
  if (smallest == kNoValueYet) smallest = largest;
  // Lowering the bottom of the range by a twelfth of its span sets the lowest real heights apart
  // from the background, which lies at depth 0.
  if (noHeightSeen) {
    smallest -= (largest - smallest) / 12;
    if (smallest < 0) smallest = 0;
  }
  const int64_t span = static_cast<int64_t>(largest) - smallest;
  const bool thousandths = storedBytes < 2;
  int32_t scale = static_cast<int32_t>(span * (thousandths ? 100000 : 100) / depthDivisor);
  const int64_t offset = static_cast<int64_t>(smallest) * (thousandths ? 1000 : 1) - scale / 2;
  if (scale == 0) scale = 1;
  mapping.scale = scale;
  mapping.offset = static_cast<int32_t>(offset);
  // The rows are read again for the stereogram, from the top.
  if (Status status = heights.rewind(); !status.ok()) return status;
  result = mapping;
  return Status();
}

DepthMapping scaleDepthRange(const Image& heightImage, const DepthScaleOptions& options) {
  // Rows in memory can always be read, so the scan fails only when a row can't be held; the
  // mapping then stays the one a default DepthMapping gives.
  ImageRowSource rows(heightImage);
  DepthMapping mapping;
  if (!scaleDepthRange(rows, options, mapping).ok()) mapping = DepthMapping();
  return mapping;
}

int32_t depthPlanes(PixelLayout layout, const DepthScaleOptions& options) {
  if (scansHeightRange(options)) {
    // The highest height present lands at depthDivisor / 100, rounded.
    return static_cast<int32_t>((depthDivisorOf(options) + 50) / 100) + 1;
  }
  // The full-range value, scaled as the conversion scales it.
  const int32_t bytes = greyBytes(layout);
  const int64_t fullRange = bytes == 1   ? int64_t{255} * 1000
                            : bytes == 2 ? int64_t{65535}
                            : bytes == 3 ? int64_t{16777215}
                                         : int64_t{kLargestLuminance} * 1000;
  return depthOfScaledHeight(fullRangeMapping(layout, options), fullRange) + 1;
}
