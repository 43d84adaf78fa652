#include "engine/link_row.h"

#include <algorithm>
#include <cstddef>

#include "support/pixel.h"

namespace {

constexpr int32_t kHiddenMark = -1;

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

LinkOptions linkGeometry(const RowPlan& plan) {
  LinkOptions options;
  options.stripStart = plan.stripStart;
  options.stripWidth = plan.stripWidth;
  options.depthCount = plan.depthCount;
  options.oversampleFactor = plan.oversampleFactor;
  options.fillWidth = plan.fillWidth;
  return options;
}

void markHidden(DepthValue* depthRow, int32_t stripStart, int32_t depthCount) {
  if (stripStart >= depthCount) return;
  int32_t prev = depthRow[stripStart];
  for (int32_t i = stripStart; i < depthCount; ++i) {
    // Marks only ever land at or below i, so the value read here is still the unmarked one.
    const int32_t cur = depthRow[i];
    if (cur > prev) {
      const int32_t first = std::max(stripStart, i - (cur - prev) + 1);
      for (int32_t j = first; j <= i; ++j) depthRow[j] = kHiddenMark;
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

void fillPixel(const LinkOptions& options, const LinkRows& rows, int32_t q, int32_t passRandom,
               int32_t direction) {
  uint8_t* row = rows.lineBuffer;
  if (options.fillFromFillRow) {
    // The fill row is not widened: its column counts output pixels from the row's start.
    const int32_t column = q / options.oversampleFactor;
    int32_t j = column % options.fillWidth;
    if (options.mirrorFillRow) j = options.fillWidth - 1 - j;
    copyPixel(row + static_cast<size_t>(q) * 3, rows.fillRow + static_cast<size_t>(j) * 3);
    return;
  }
  const int32_t lastPixel = options.depthCount + options.stripWidth - 1;
  copyWithinRow(row, q, fillNeighbour(q, passRandom, options.stripWidth, direction, lastPixel));
}

void linkLeftToRight(const LinkOptions& options, const LinkRows& rows, int32_t passRandom) {
  const int32_t stripWidth = options.stripWidth;
  uint8_t* row = rows.lineBuffer;
  const DepthValue* depth = rows.depthRow;
  int32_t fillMark = -1;  // source of the latest copy
  for (int32_t i = options.stripStart; i < options.depthCount; ++i) {
    const int32_t target = i + stripWidth;
    const int32_t d = depth[i];
    if (d == kHiddenMark) {
      fillPixel(options, rows, target, passRandom, -1);
      continue;
    }
    const int32_t source = i + boundedDepth(d, stripWidth);
    if (source < fillMark) {
      // The source lies behind one already used: the depth fell by 2 or more.
      fillPixel(options, rows, target, passRandom, -1);
    } else {
      copyWithinRow(row, target, source);
      fillMark = source;
    }
  }
}

void linkRightToLeft(const LinkOptions& options, const LinkRows& rows, int32_t passRandom) {
  const int32_t stripWidth = options.stripWidth;
  const int32_t lastPixel = options.depthCount + stripWidth - 1;
  uint8_t* row = rows.lineBuffer;
  const DepthValue* depth = rows.depthRow;
  int32_t fillMark = options.stripStart - 1;  // the next pixel the pass expects to write
  for (int32_t i = options.stripStart - 1; i >= 0; --i) {
    const int32_t source = i + stripWidth;
    const int32_t target = i + boundedDepth(depth[i], stripWidth);
    if (target < fillMark) {
      // The destination jumped left: the pixel next to the latest destination takes its colour,
      // the rest of the gap gets fill pixels from the right.
      copyWithinRow(row, fillMark, fillMark + 1);
      for (int32_t q = fillMark - 1; q > target; --q) fillPixel(options, rows, q, passRandom, +1);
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

LinkDraws drawLinkRandoms(const LinkOptions& options, RandomState& random) {
  // Drawn always, also when nothing needs filling or the fill comes from fillRow, so that a
  // seeded run draws the same sequence whatever the row holds.
  LinkDraws draws;
  if (options.patternPos < 3) draws.leftToRight = nextRandom(random);
  if (options.patternPos > 1) draws.rightToLeft = nextRandom(random);
  return draws;
}

void linkRow(const LinkOptions& options, const LinkRows& rows, const LinkDraws& draws) {
  if (options.hidden) markHidden(rows.depthRow, options.stripStart, options.depthCount);
  if (options.patternPos < 3) linkLeftToRight(options, rows, draws.leftToRight);
  if (options.patternPos > 1) linkRightToLeft(options, rows, draws.rightToLeft);
}

void linkRow(const LinkOptions& options, const LinkRows& rows, RandomState& random) {
  linkRow(options, rows, drawLinkRandoms(options, random));
}
