#include "engine/link_row.h"

#include <algorithm>
#include <cstddef>

#include "support/pixel.h"

namespace {

constexpr int32_t hiddenMark = -1;

// Pixel `to` of the row = pixel `from`.
inline void copyWithinRow(uint8_t* row, int32_t to, int32_t from) {
  copyPixel(row + static_cast<size_t>(to) * 3, row + static_cast<size_t>(from) * 3);
}

// Depth values outside 0..S - 1 would link a pixel with one outside the row or one not yet
// written; they are taken as the nearest value inside that range.
inline int32_t boundedDepth(int32_t d, int32_t stripWidth) {
  if (d < 0) return 0;
  if (d >= stripWidth) return stripWidth - 1;
  return d;
}

}  // namespace

void markHidden(int16_t* depthRow, int32_t stripStart, int32_t depthCount) {
  if (stripStart >= depthCount) return;
  int32_t prev = depthRow[stripStart];
  for (int32_t i = stripStart; i < depthCount; ++i) {
    // Marks only ever land at or below i, so the value read here is still the unmarked one.
    const int32_t cur = depthRow[i];
    if (cur > prev) {
      const int32_t first = std::max(stripStart, i - (cur - prev) + 1);
      for (int32_t j = first; j <= i; ++j) depthRow[j] = hiddenMark;
    }
    prev = cur;
  }
}

int32_t fillNeighbour(int32_t q, int32_t passRandom, int32_t stripWidth, int32_t direction,
                      int32_t lastPixel) {
  // The rule works on the byte offset of the pixel, in unsigned 32-bit arithmetic: from pixel
  // indices of about 16,000 on the product wraps, and the wrapped value is the one that counts.
  const uint32_t b = 3u * static_cast<uint32_t>(q);
  const uint32_t r = static_cast<uint32_t>(passRandom);
  const uint32_t u = ((3u * b + r) >> 1) * b;
  // Strips narrower than 6 pixels are refused before the run; a spread of 1 keeps the rule
  // defined for them all the same.
  const uint32_t m = static_cast<uint32_t>(std::max(stripWidth / 6, 1));
  const uint32_t k = ((7u * b + r) % 3u) + (u % m) + 1u;
  const int64_t neighbour = static_cast<int64_t>(q) + static_cast<int64_t>(direction) * k;
  if (neighbour < 0) return 0;
  if (neighbour > lastPixel) return lastPixel;
  return static_cast<int32_t>(neighbour);
}

void fillPixel(RunState& state, int32_t q, int32_t passRandom, int32_t stripWidth,
               int32_t direction, int32_t lastPixel) {
  uint8_t* row = state.lineBuffer.data();
  if (state.settings.noRandomDots == 1) {
    // The fill row is not widened: its column counts output pixels from the row's start.
    const int32_t column = q / oversampleFactor(state.settings);
    int32_t j = column % state.fillWidth;
    if (state.settings.narrowPattern == 1) j = state.fillWidth - 1 - j;
    copyPixel(row + static_cast<size_t>(q) * 3, state.fillRow.data() + static_cast<size_t>(j) * 3);
    return;
  }
  copyWithinRow(row, q, fillNeighbour(q, passRandom, stripWidth, direction, lastPixel));
}

void linkLeftToRight(RunState& state, int32_t stripWidth, int32_t stripStart, int32_t depthCount) {
  // Drawn first and always, also when nothing needs filling or the fill comes from fillRow, so
  // that a seeded run draws the same sequence whatever the row holds.
  const int32_t passRandom = nextRandom(state.random);
  const int32_t lastPixel = depthCount + stripWidth - 1;
  uint8_t* row = state.lineBuffer.data();
  const int16_t* depth = state.depthRow.data();
  int32_t fillMark = -1;  // source of the latest copy
  for (int32_t i = stripStart; i < depthCount; ++i) {
    const int32_t target = i + stripWidth;
    const int32_t d = depth[i];
    if (d == hiddenMark) {
      fillPixel(state, target, passRandom, stripWidth, -1, lastPixel);
      continue;
    }
    const int32_t source = i + boundedDepth(d, stripWidth);
    if (source < fillMark) {
      // The source lies behind one already used: the depth fell by 2 or more.
      fillPixel(state, target, passRandom, stripWidth, -1, lastPixel);
    } else {
      copyWithinRow(row, target, source);
      fillMark = source;
    }
  }
}

void linkRightToLeft(RunState& state, int32_t stripWidth, int32_t stripStart, int32_t depthCount) {
  const int32_t passRandom = nextRandom(state.random);
  const int32_t lastPixel = depthCount + stripWidth - 1;
  uint8_t* row = state.lineBuffer.data();
  const int16_t* depth = state.depthRow.data();
  int32_t fillMark = stripStart - 1;  // the next pixel the pass expects to write
  for (int32_t i = stripStart - 1; i >= 0; --i) {
    const int32_t source = i + stripWidth;
    const int32_t target = i + boundedDepth(depth[i], stripWidth);
    if (target < fillMark) {
      // The destination jumped left: the pixel next to the latest destination takes its colour,
      // the rest of the gap gets fill pixels from the right.
      copyWithinRow(row, fillMark, fillMark + 1);
      for (int32_t q = fillMark - 1; q > target; --q) {
        fillPixel(state, q, passRandom, stripWidth, +1, lastPixel);
      }
    }
    copyWithinRow(row, target, source);
    fillMark = target - 1;
  }
  // Edge copy: the first pixels, left of every destination, repeat the pixels one strip width
  // to their right; descending, so a pixel copied here can serve as a later source. A height
  // image narrower than the first depth value puts that source past the row's end; the row's
  // last pixel stands in for it.
  for (int32_t q = fillMark; q >= 0; --q) {
    copyWithinRow(row, q, std::min(q + stripWidth, lastPixel));
  }
}

void linkRow(RunState& state, int32_t stripStart, int32_t stripWidth, int32_t depthCount) {
  const int32_t patternPos = state.settings.patternPos;
  if (state.settings.hidden == 1) markHidden(state.depthRow.data(), stripStart, depthCount);
  if (patternPos < 3) linkLeftToRight(state, stripWidth, stripStart, depthCount);
  if (patternPos > 1) linkRightToLeft(state, stripWidth, stripStart, depthCount);
}
