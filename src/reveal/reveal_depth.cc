/*
 * Turns the repeat distances matched in each row into compact depth codes, and the codes into
 * grey. revealDepth allocates the codes and the scratch, lets bands of rows fill them in parallel,
 * then adds up the bands' counts of unknown pixels. depthMapScale reads all the codes to build a
 * table of greys, so it must run after the search; depthMapRow then only looks codes up. Reading
 * and writing a code's bytes is left to codeAt and setCodeAt.
 */
#include "reveal/reveal_depth.h"

#include <algorithm>
#include <cstddef>

#include "reveal/row_bands.h"
#include "reveal/row_match.h"

namespace {

// A code of 1 + the depth in half pixels (0 unknown).
uint32_t codeAt(const RevealedDepth& revealed, size_t pixel) {
  if (revealed.codeBytes == 1) return revealed.codes[pixel];
  // Low byte first: bytes 44 and 1 make 44 + 256 = 300.
  return revealed.codes[2 * pixel] | uint32_t{revealed.codes[2 * pixel + 1]} << 8;
}

void setCodeAt(RevealedDepth& revealed, size_t pixel, uint32_t code) {
  if (revealed.codeBytes == 1) {
    revealed.codes[pixel] = static_cast<uint8_t>(code);
  } else {
    revealed.codes[2 * pixel] = static_cast<uint8_t>(code & 0xFF);
    revealed.codes[2 * pixel + 1] = static_cast<uint8_t>(code >> 8);
  }
}

}  // namespace

int32_t defaultDepthRange(int32_t strip) {
  // Strip 40 gives 960 / 100 + 1 = 10. Strip 1 would give 1, the whole strip, so it is cut to 0.
  const int32_t range = strip * 24 / 100 + 1;
  return range < strip ? range : strip - 1;
}

RevealedDepth makeRevealedDepth(int32_t width, int32_t height, int32_t strip, int32_t depthRange) {
  RevealedDepth revealed;
  revealed.width = width;
  revealed.height = height;
  revealed.strip = strip;
  revealed.depthRange = depthRange;
  // The codes run up to 1 + 2 x depthRange.
  revealed.codeBytes = 2 * static_cast<int64_t>(depthRange) + 1 <= 0xFF ? 1 : 2;
  // Zero is the code for unknown, so the fill marks every pixel unknown. The factors are widened
  // first so that the product isn't computed in 32 bits.
  revealed.codes.assign(
      static_cast<size_t>(width) * static_cast<size_t>(height) * revealed.codeBytes, 0);
  return revealed;
}

int32_t distanceAt(const RevealedDepth& revealed, size_t pixel) {
  const uint32_t code = codeAt(revealed, pixel);
  if (code == 0) return kUnknownDistance;
  // With strip 40, code 17 is a depth of 16 half pixels, so the distance is 80 - 16 = 64.
  return kHalfPixels * revealed.strip - static_cast<int32_t>(code - 1);
}

// The inverse of distanceAt: at strip 40 a distance of 64 becomes 80 - 64 + 1 = 17. The added 1
// keeps the background's depth 0 apart from the unknown code.
void setDistanceAt(RevealedDepth& revealed, size_t pixel, int32_t distance) {
  setCodeAt(revealed, pixel,
            distance == kUnknownDistance
                ? 0
                : static_cast<uint32_t>(kHalfPixels * revealed.strip - distance + 1));
}

SearchPlan planSearch(const RevealSettings& settings, int32_t width, int32_t height) {
  const MatchRange range = matchRangeFor(settings.strip, settings.depthRange);
  const uint64_t threads = static_cast<uint64_t>(bandThreadCount(settings.threads, height));
  // The threads that fit the budget, keeping every sum or the fewer ones.
  const uint64_t keepingAll =
      std::min(threads, kSearchScratchBudget / matchScratchBytes(range, width, height, true));
  // The lower bound of 1 lets a single thread run even when its scratch alone exceeds the budget;
  // keepingAll has no such bound and can be 0.
  const uint64_t keepingFewer = std::clamp<uint64_t>(
      kSearchScratchBudget / matchScratchBytes(range, width, height, false), 1, threads);
  // A thread that keeps fewer sums takes about a quarter longer: it must be worth the threads.
  SearchPlan plan;
  // With room for 8 threads keeping fewer sums, 7 keeping all win (35 >= 32) but 6 do not (30 <
  // 32).
  plan.keepEverySum = keepingAll >= 1 && 5 * keepingAll >= 4 * keepingFewer;
  plan.threads = static_cast<int32_t>(plan.keepEverySum ? keepingAll : keepingFewer);
  return plan;
}

RevealedDepth revealDepth(const Image& picture, const RevealSettings& settings) {
  RevealedDepth revealed =
      makeRevealedDepth(picture.width, picture.height, settings.strip, settings.depthRange);
  const MatchRange range = matchRangeFor(settings.strip, settings.depthRange);
  const SearchPlan plan = planSearch(settings, picture.width, picture.height);
  const int32_t bands = plan.threads;
  // Every band gets its scratch here, before any thread starts, so that running out of memory
  // is found on this thread.
  std::vector<MatchScratch> scratch(static_cast<size_t>(bands));
  for (MatchScratch& s : scratch)
    sizeMatchScratch(s, range, picture.width, picture.height, plan.keepEverySum);
  std::vector<int64_t> unknown(static_cast<size_t>(bands), 0);

  // Each band writes only its own rows of the codes and its own count.
  const size_t width = static_cast<size_t>(picture.width);
  // No lock is needed, as a code's bytes belong to one pixel and each pixel to one band.
  forEachRowBand(picture.height, bands, [&](int32_t band, int32_t first, int32_t end) {
    unknown[static_cast<size_t>(band)] =
        matchRows(picture, first, end, range, scratch[static_cast<size_t>(band)],
                  [&](int32_t y, const int32_t* distances) {
                    // y counts from the top of the picture, not of the band, so it gives the place
                    // in the shared codes directly.
                    const size_t start = static_cast<size_t>(y) * width;
                    for (size_t x = 0; x < width; ++x)
                      setDistanceAt(revealed, start + x, distances[x]);
                  });
  });
  for (int64_t count : unknown) revealed.unknownCount += count;
  return revealed;
}

DepthMapScale depthMapScale(const RevealedDepth& revealed, bool raw, int32_t unknownValue) {
  const size_t pixels = static_cast<size_t>(revealed.width) * static_cast<size_t>(revealed.height);
  uint32_t highest = 0;
  // Codes grow with depth and unknown is 0, so the highest code is the nearest depth.
  for (size_t i = 0; i < pixels; ++i) highest = std::max(highest, codeAt(revealed, i));
  // The nearest depth found, in half pixels; 0 when none was.
  const int32_t nearest = highest == 0 ? 0 : static_cast<int32_t>(highest - 1);
  DepthMapScale scale;
  // One entry for each code from 0 to 2 x depthRange + 1: a range of 10 needs 22.
  scale.greyOfCode.assign(2 * static_cast<size_t>(revealed.depthRange) + 2, 0);
  scale.greyOfCode[0] = static_cast<uint8_t>(unknownValue);
  for (size_t code = 1; code < scale.greyOfCode.size(); ++code) {
    // For a nearest depth of 16, a depth of 8 gives (2040 + 8) / 16 = 128. Raw, 15 half pixels
    // give 16 / 2 = 8.
    const int32_t depth = static_cast<int32_t>(code) - 1;
    // Rounded to the nearest grey; a picture with no depth anywhere stays black.
    const int32_t value = raw ? (depth + 1) / kHalfPixels
                              : (nearest == 0 ? 0 : (depth * 255 + nearest / 2) / nearest);
    // Codes beyond the nearest depth can pass 255 and are cut to a byte here, but no pixel holds
    // them.
    scale.greyOfCode[code] = static_cast<uint8_t>(value);
  }
  return scale;
}

// The scale must be made from the same depth: codes index its table unchecked.
void depthMapRow(const RevealedDepth& revealed, const DepthMapScale& scale, int32_t y,
                 uint8_t* grey) {
  const size_t width = static_cast<size_t>(revealed.width);
  const size_t start = static_cast<size_t>(y) * width;
  for (size_t x = 0; x < width; ++x) grey[x] = scale.greyOfCode[codeAt(revealed, start + x)];
}

Image depthMapImage(const RevealedDepth& revealed, bool raw, int32_t unknownValue) {
  Image map;
  map.width = revealed.width;
  map.height = revealed.height;
  map.layout = PixelLayout::kGrey8;
  // One byte to a pixel and no padding, so rows start at multiples of the width.
  map.rowBytes = revealed.width;
  map.pixels.assign(static_cast<size_t>(revealed.width) * static_cast<size_t>(revealed.height), 0);
  const DepthMapScale scale = depthMapScale(revealed, raw, unknownValue);
  for (int32_t y = 0; y < revealed.height; ++y) {
    depthMapRow(revealed, scale, y,
                map.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(revealed.width));
  }
  return map;
}
