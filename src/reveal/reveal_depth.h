#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/image.h"

// Recovering the depth of every pixel of a stereogram: the repeat distance of each pixel (see
// row_match.h) over the whole picture, on all cores, and the depth map made from it.

// What to search.
struct RevealSettings {
  int32_t strip = 0;       // the background's repeat distance in pixels
  int32_t depthRange = 0;  // the largest depth searched: repeats from strip - depthRange on
  int32_t threads = 0;     // at most; 0: one per core
};

// The memory that the threads of the search may take together for their scratch (see
// MatchScratch): fewer threads match at once where each would take more. A single thread takes its
// row's scratch however large.
constexpr uint64_t kSearchScratchBudget = uint64_t{10} << 20;

// The depth range that the generator's defaults can make for a strip width: 24 per cent of the
// strip, the default usage percentage, and one pixel more for the rounding of a stretched height
// range; never the whole strip.
int32_t defaultDepthRange(int32_t strip);

// The repeat distance of every pixel of a picture, held as the depth it stands for: one code per
// pixel, 0 where no clear match was found, else 1 + the depth in half pixels (the strip's distance
// less the pixel's, 0 to 2 x depthRange). A code takes one byte where the depth range allows it
// (up to 127 pixels), else two (low byte first).
struct RevealedDepth {
  int32_t width = 0;
  int32_t height = 0;
  int32_t strip = 0;       // the background's repeat distance
  int32_t depthRange = 0;  // the largest depth searched
  size_t codeBytes = 1;
  std::vector<uint8_t> codes;  // width x height codes, row 0 at the top
  int64_t unknownCount = 0;    // pixels with no clear match
};

// An empty depth of this size and range, every pixel unknown (its count left at 0). Allocates
// (std::bad_alloc when memory runs out). REQUIRES: 0 <= depthRange < strip.
RevealedDepth makeRevealedDepth(int32_t width, int32_t height, int32_t strip, int32_t depthRange);

// The repeat distance of pixel `pixel` (y x width + x) in half pixels, or kUnknownDistance.
int32_t distanceAt(const RevealedDepth& revealed, size_t pixel);

// Sets it. REQUIRES: kUnknownDistance, or 2 x (strip - depthRange) to 2 x strip.
void setDistanceAt(RevealedDepth& revealed, size_t pixel, int32_t distance);

// How the search shares its rows: how many threads match rows at once, and whether each keeps
// every sum from the left (faster) or only every span's (see MatchScratch).
struct SearchPlan {
  int32_t threads = 1;
  bool keepEverySum = true;
};

// The plan for a picture of `width` x `height` pixels: as many threads as settings.threads allows
// (all cores for 0), the picture has rows and kSearchScratchBudget holds, but at least one; each
// keeping every sum, unless keeping fewer lets enough more threads work to make up for the
// quarter more time each takes, or is the only way to stay within the budget.
SearchPlan planSearch(const RevealSettings& settings, int32_t width, int32_t height);

// Matches every row of the picture against itself, the rows split into bands over the threads
// of planSearch. Allocates the depth and the threads' scratch before any thread
// starts (std::bad_alloc when memory runs out); nothing else.
// REQUIRES: blue-green-red pixels; 1 <= depthRange < strip; 2 * strip <= picture.width.
RevealedDepth revealDepth(const Image& picture, const RevealSettings& settings);

// The depth map as an 8-bit grey picture of the same size, a row at a time. Depth is strip minus
// distance; by default it is scaled, in half pixels, so that the background (0) is black and the
// nearest depth found white (255); `raw` writes the depth in whole pixels itself (halves rounded
// up). Unknown pixels get `unknownValue`.
struct DepthMapScale {
  std::vector<uint8_t> greyOfCode;  // the grey of each code
};

// The scale for the depth found: looks at every pixel once, for the nearest depth.
// REQUIRES: with raw, depthRange <= 255; 0 <= unknownValue <= 255.
DepthMapScale depthMapScale(const RevealedDepth& revealed, bool raw, int32_t unknownValue);

// Row y of the depth map: revealed.width grey bytes.
void depthMapRow(const RevealedDepth& revealed, const DepthMapScale& scale, int32_t y,
                 uint8_t* grey);

// The whole depth map at once.
Image depthMapImage(const RevealedDepth& revealed, bool raw, int32_t unknownValue);
