#include "engine/row_plan.h"

#include <algorithm>
#include <limits>

#include "depth/depth_row.h"

namespace {

// A 64-bit size in 32 bits; see RowPlan for when it can be out of range.
int32_t clampTo32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

int32_t rowCopies(const RowPlanOptions& options) { return options.doubleRes ? 2 : 1; }

int32_t oversampleFactor(const RowPlanOptions& options) {
  return (options.virtualIncrease ? 2 : 1) * rowCopies(options);
}

RowPlan planRows(const RowPlanOptions& options, int32_t heightWidth, int32_t heightHeight) {
  RowPlan plan;
  const int64_t copies = rowCopies(options);
  const int64_t factor = oversampleFactor(options);
  const int64_t patternWidth = options.patternWidth;
  const int64_t depthCount = int64_t{heightWidth} * factor;
  plan.rowCopies = static_cast<int32_t>(copies);
  plan.oversampleFactor = static_cast<int32_t>(factor);
  plan.averageBack = options.virtualIncrease;
  plan.patternWidth = options.patternWidth;
  plan.stripWidth = clampTo32(patternWidth * factor);
  plan.depthCount = clampTo32(depthCount);

  // The strip lies at the left end of the picture area, in its middle, or at its right end.
  // Positions other than 2 and 3 take the left end.
  if (options.patternPos == 2) plan.stripStart = clampTo32((heightWidth / 2) * factor);
  if (options.patternPos == 3) plan.stripStart = plan.depthCount;

  // Under /CutOff the writer skips half the (doubled) strip, rounded up.
  const int64_t cutOffStart = options.cutOff ? (copies * patternWidth + 1) / 2 : 0;
  plan.cutOffStart = clampTo32(cutOffStart);

  // The picture plus the strip (the picture alone under /CutOff), the focus band on top under
  // /FocP:1, all doubled under /Double.
  plan.bandRows = heightHeight / 30;
  plan.bandAbove = options.focusPoints == 1;
  plan.discsInPicture = options.focusPoints == 2;
  plan.uncutWidth = (int64_t{heightWidth} + patternWidth) * copies;
  plan.outWidth = options.cutOff ? int64_t{heightWidth} * copies : plan.uncutWidth;
  plan.outHeight = (int64_t{heightHeight} + (plan.bandAbove ? plan.bandRows : 0)) * copies;

  // The discs' centres lie one unwidened strip apart, centred on the output row; under /CutOff
  // they keep their place over the picture, half a strip further into lineBuffer.
  const int64_t spacing = copies * patternWidth;
  plan.discSpacing = clampTo32(spacing);
  plan.discLeft = clampTo32((plan.outWidth - spacing) / 2 + (options.cutOff ? spacing / 2 : 0));

  if (options.fillRow) {
    // A pattern image fills from its own rows; a generated fill row is 5/4 of the strip, rounded.
    plan.fillWidth =
        options.imagePattern ? options.patternImageWidth : clampTo32((patternWidth * 5 + 2) / 4);
  }

  // depthRow: N depth values are used, with one oversampled pixel more to spare.
  plan.depthRowBytes = int64_t{sizeof(DepthValue)} * (int64_t{heightWidth} + 1) * factor;
  // lineBuffer: the strip and the picture at the oversampled width, (patternWidth + heightWidth)
  // x factor pixels of 3 bytes, with one pixel more to spare; and never less than the window the
  // writer takes (cutOffStart + outWidth), which /VInc averages into the front half.
  plan.lineBufferBytes =
      3 * std::max((patternWidth + heightWidth + 1) * factor, cutOffStart + plan.outWidth);
  // fillRow: fillWidth pixels are read, by output column (the fill row is not widened). The
  // block is (fillWidth + 1) x factor pixels, the size it was first given, for the same reason
  // as depthRow's.
  plan.fillRowBytes = options.fillRow ? 3 * (int64_t{plan.fillWidth} + 1) * factor : 0;
  return plan;
}
