#pragma once

#include <array>
#include <cstdint>

#include "support/random.h"

// The largest entry count n: 2 plus at most 216 bars.
constexpr int32_t kMaxBarEntries = 218;

// The smallest density that gives kMaxBarEntries: no larger density changes the pattern.
constexpr int32_t kLargestBarDensity = 228;

// What the bar pattern keeps from row to row, set up at row 0.
struct BarState {
  int32_t barWidth = 0;    // (w + 15) / 30 pixels
  int32_t entryCount = 0;  // n: 2 plus the number of bars
  // starts[0] to starts[n - 3] are the first pixels of the bars; starts[n - 2] and starts[n - 1]
  // are spare places that a move may land in, which moves no bar.
  std::array<int32_t, kMaxBarEntries> starts{};
};

// Pattern type 2: black vertical bars on white. Row 0 sets the state up; every row then moves a
// few bars to new random places and draws pixels 0 to w - 1 of buffer (blue, green, red).
// `density` sets the number of bars; a negative one gives none.
// REQUIRES: row 0 comes first for a state; buffer holds 3 * w bytes. A width of 0 or less writes
// nothing and draws nothing.
void barPatternRow(uint8_t* buffer, int32_t w, int32_t row, BarState& state, int32_t density,
                   RandomState& random);

// The entry count n for a density: 2 plus the number of bars, at most kMaxBarEntries.
int32_t barEntryCount(int32_t density);
