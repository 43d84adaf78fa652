#include "engine/focus_points.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The pixels of lineBuffer that make up the written row, first and last inclusive; empty when
// last < first. Clamped to the buffer so that a short buffer is never written past.
struct RowSpan {
  int64_t first = 0;
  int64_t last = -1;
};

RowSpan writtenRow(const RowPlan& plan, std::span<const uint8_t> lineBuffer) {
  RowSpan span;
  span.first = plan.cutOffStart;
  span.last = span.first + plan.outWidth - 1;
  span.last = std::min<int64_t>(span.last, static_cast<int64_t>(lineBuffer.size() / 3) - 1);
  return span;
}

// The largest t >= 0 with t * t < w, for w >= 1.
int64_t halfExtent(int64_t w) {
  auto t = static_cast<int64_t>(std::sqrt(static_cast<double>(w - 1)));
  while (t > 0 && t * t >= w) --t;
  while ((t + 1) * (t + 1) < w) ++t;
  return t;
}

void fillPixels(std::span<uint8_t> lineBuffer, RowSpan span, uint8_t value) {
  if (span.last < span.first) return;
  std::memset(lineBuffer.data() + 3 * span.first, value,
              static_cast<size_t>(3 * (span.last - span.first + 1)));
}

}  // namespace

void drawFocusDiscs(const RowPlan& plan, std::span<uint8_t> lineBuffer, int32_t row) {
  // All in 64 bits: the centres and squared distances of a wide or tall output do not fit 32.
  const int32_t bandRows = plan.bandRows;
  const int64_t centreRow = bandRows / 2 - 1;
  const int64_t radius = centreRow - bandRows / 9;
  const int64_t rowOffset = static_cast<int64_t>(row) - centreRow;
  // Rows at or beyond the radius have no disc pixels; leaving early also keeps the squares small.
  if (radius <= 0 || rowOffset >= radius || -rowOffset >= radius) return;
  int64_t w = radius * radius - rowOffset * rowOffset;
  // Under /Double every row is written twice, so the horizontal extent doubles to keep the
  // discs round.
  if (plan.rowCopies == 2) w *= 4;

  const int64_t left = plan.discLeft;
  const int64_t right = left + plan.discSpacing;

  // Pixel i belongs to a disc when its squared distance from the centre is below w, that is for
  // |i - centre| <= t.
  const int64_t t = halfExtent(w);
  const RowSpan span = writtenRow(plan, lineBuffer);
  for (int64_t centre : {left, right}) {
    RowSpan disc{std::max(centre - t, span.first), std::min(centre + t, span.last)};
    fillPixels(lineBuffer, disc, 0);
  }
}

Status drawFocusBand(const RowPlan& plan, std::span<uint8_t> lineBuffer, OutputImage& outputImage) {
  uint8_t* window = lineBuffer.data() + 3 * static_cast<size_t>(plan.cutOffStart);
  for (int32_t row = 0; row < plan.bandRows; ++row) {
    // The writer reduces grey rows in place, so each band row starts again from white.
    fillPixels(lineBuffer, writtenRow(plan, lineBuffer), 255);
    drawFocusDiscs(plan, lineBuffer, row);
    if (Status status = writeOutputRow(outputImage, window, plan.rowCopies); !status.ok()) {
      return status;
    }
  }
  return Status();
}
