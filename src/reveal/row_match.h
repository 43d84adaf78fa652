#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "image/image.h"

// Block matching of each stereogram row against itself. In a stereogram every pixel repeats at a
// distance that shrinks as the surface comes nearer: the pattern strip's own width for the
// background, less the depth elsewhere. For each pixel this finds the distance, within a range,
// at which it matches the pixel that far along the row, by the sum of absolute differences of
// all three channels over a small column of rows around it.
//
// One pixel matches many distances by chance, so the costs are summed along the row, from the
// left and from the right, in the manner of semi-global matching: going on to the next pixel
// keeps the distance for free, changes it by one for a small penalty (a slope) and by more for a
// larger one (a depth edge). A pixel thereby takes the distance that suits both it and the run
// of pixels it belongs to, however steep the slope it lies on.

// Repeat distances are kept in half pixels: a picture built at twice its width and averaged back
// repeats at half-pixel distances.
constexpr int32_t kHalfPixels = 2;

// The distance given to a pixel with no clear match: a tie between distances, a flat stretch,
// or a pixel that only one eye sees (its best partner does not choose it back).
constexpr int32_t kUnknownDistance = -1;

// The distances searched, and the sizes of what is compared.
struct MatchRange {
  int32_t strip = 0;       // the background's repeat distance, the longest searched
  int32_t nearest = 0;     // the shortest repeat distance searched (the nearest depth)
  int32_t halfHeight = 1;  // a pixel's cost is summed over 2 * halfHeight + 1 rows
  int32_t halfWidth = 7;   // ties are looked for over 2 * halfWidth + 1 pixels
};

// The range for a strip width and a depth range (1 <= depthRange < strip). The column is 3 rows
// and the tie window 15 pixels for strips up to about 100 pixels, and as many times larger as
// the strip is wider than that, since a picture made at a finer resolution repeats each pattern
// pixel as often.
MatchRange matchRangeFor(int32_t strip, int32_t depthRange);

// Half a pixel more or less than the chosen distance index `best` of sums[0 .. count - 1], where
// its neighbours' sums say that the repeat lies nearer one of them: +1 (towards best + 1), -1 or 0,
// from the lowest point of the parabola through the three sums, rounded to the nearest half pixel
// (a quarter pixel exactly rounds to the half). 0 at either end of the range, and where the three
// sums do not curve upwards.
int32_t halfPixelStep(const uint32_t* sums, size_t best, size_t count);

// What one thread works in, sized by sizeMatchScratch; matchRows then allocates nothing. Its
// volume holds a cost per pixel of a row and distance, the distances of a pixel side by side,
// kept from row to row as the column moves down. The sums along the row from the left are kept
// for every pixel too, or, to take less memory, only every `span` pixels (about the square root
// of the width) and made again a span at a time as the sums from the right reach them, which takes
// a quarter more time. Each value takes 16 bits where that holds it (costs up to strips of about
// 2900 pixels, or pictures of up to 85 rows; sums up to strips of about 900), else 32. The rest is
// a value per distance or per pixel.
struct MatchScratch {
  int32_t width = 0;
  int32_t span = 1;                  // pixels between two kept sums from the left
  std::vector<uint16_t> costs16;     // pixel x against x - distance, summed over the column
  std::vector<uint32_t> costs32;     // the same in 32 bits, where 16 can't hold them
  std::vector<uint16_t> kept16;      // the sums from the left at pixels 0, span, 2 span, ...
  std::vector<uint32_t> kept32;      // the same in 32 bits
  std::vector<uint32_t> segment;     // the sums from the left of the pixels of one span
  std::vector<uint32_t> spanOwn;     // per distance: a pixel's costs, while a span's sums are made
  std::vector<uint32_t> own;         // per distance: one pixel's costs
  std::vector<uint32_t> sums;        // per distance: its costs summed along the row both ways
  std::vector<uint32_t> windows;     // per distance: its costs summed over the tie window
  std::vector<uint32_t> previous;    // per distance: the sum along the row at the pixel before
  std::vector<uint32_t> current;     // per distance: the sum along the row at this pixel
  std::vector<int16_t> leftChoice;   // per pixel: index of the best distance to the left
  std::vector<int16_t> rightChoice;  // per pixel: index of the best distance to the right
  std::vector<uint8_t> leftClear;    // per pixel: 1 when that choice is clear
  std::vector<uint8_t> rightClear;
  std::vector<int8_t> leftStep;  // per pixel: the half pixel more or less of that choice
  std::vector<int8_t> rightStep;
  std::vector<int32_t> distances;  // per pixel: the row's distances, as matchRows gives them
};

// The bytes that sizeMatchScratch takes for this range and rows of `width` pixels.
uint64_t matchScratchBytes(const MatchRange& range, int32_t width, int32_t height,
                           bool keepEverySum);

// Sizes the scratch for rows of `width` pixels of a picture `height` rows high (whose column holds
// no more rows than that), keeping every sum from the left or only every span's. Either gives the
// same distances. Allocates (std::bad_alloc when memory runs out).
// REQUIRES: 1 <= range.nearest <= range.strip; the half sizes 0 or more; at most 32767 distances.
void sizeMatchScratch(MatchScratch& scratch, const MatchRange& range, int32_t width, int32_t height,
                      bool keepEverySum = true);

// Finds the repeat distance of each pixel of rows first .. end - 1 of the picture, in half pixels,
// and hands each row to take(y, distances) (picture.width values, valid during the call), in row
// order: for pixels from range.strip on the distance to the matching pixel on the left, for the
// pixels before it (which have no partner that far left) the distance to the one on the right.
// The whole pixels come from the cheapest sum along the row, a half more or less where both those
// sums and the tie window's sums of the distances beside it lean that way.
//
// A pixel is kUnknownDistance unless its match is clear: its own costs are not all alike (a
// flat stretch), its sum is below that of every distance two or more away, no such distance
// matches the whole tie window around it perfectly as well (a tie, as in a pattern that repeats
// at two distances), and the partner's own best match, searched in the other direction, comes
// back to within one pixel. Rows next to the band are read for the columns. Returns the number
// of unknown pixels. Time: linear in pixels x (strip - nearest + 1).
// REQUIRES: blue-green-red pixels; 0 <= first <= end <= picture.height; 2 * range.strip <=
// picture.width; the scratch sized for this range and the picture's width and height.
int64_t matchRows(const Image& picture, int32_t first, int32_t end, const MatchRange& range,
                  MatchScratch& scratch,
                  const std::function<void(int32_t y, const int32_t* distances)>& take);
