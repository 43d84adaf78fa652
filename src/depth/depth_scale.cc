#include "depth/depth_scale.h"

#include <cstdio>

#include "support/progress_text.h"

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
      return 765000000;  // 7650 x 100000 (colour luminance)
  }
}

constexpr int32_t kNoValueYet = 16777216;  // above every 24-bit value: the scan's first minimum

}  // namespace

void scaleDepthRange(TgaImage& heightImage, int32_t stretchZ, const RunSettings& settings) {
  // The settings are not range-checked, so the product of three of them may not fit 32 bits;
  // formed in 64 bits, a divisor beyond the constants below simply gives the smallest scale.
  int64_t depthDivisor = static_cast<int64_t>(settings.patternWidth) * settings.patternUse *
                         oversampleFactor(settings);
  if (depthDivisor == 0) depthDivisor = 1;
  const int32_t greyBytes = heightImage.greyBytes;

  if (stretchZ != 1) {
    int32_t scale = static_cast<int32_t>(fullRangeConstant(greyBytes) / depthDivisor);
    if (scale == 0) scale = 1;
    heightImage.depthScale = scale;
    // Half a depth step, so that the conversion rounds rather than truncates.
    heightImage.depthOffset = scale / 2;
    return;
  }

  std::fputs("Scaling height (Z) information...", stdout);
  const int32_t pixelBytes = greyBytes >= 1 && greyBytes <= 3 ? greyBytes : 3;
  // In 16- and 24-bit grey the value 0 is the background, which takes no part in the range.
  const bool hasBackground = greyBytes == 2 || greyBytes == 3;
  int32_t largest = 0;
  int32_t smallest = kNoValueYet;
  bool noHeightSeen = false;
  const size_t rowBytes = static_cast<size_t>(heightImage.rowBytes);
  for (int32_t row = 0; row < heightImage.height; ++row) {
    const uint8_t* pixel = heightImage.pixels.data() + static_cast<size_t>(row) * rowBytes;
    for (int32_t i = 0; i < heightImage.width; ++i, pixel += pixelBytes) {
      const int32_t value = heightValue(pixel, greyBytes, settings.invert);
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
  const bool thousandths = greyBytes < 2;
  int32_t scale = static_cast<int32_t>(span * (thousandths ? 100000 : 100) / depthDivisor);
  const int64_t offset = static_cast<int64_t>(smallest) * (thousandths ? 1000 : 1) - scale / 2;
  if (scale == 0) scale = 1;
  heightImage.depthScale = scale;
  heightImage.depthOffset = static_cast<int32_t>(offset);
  wipeProgressText(stdout);
}
