#pragma once

#include <cstdint>

#include "patterns/pattern_state.h"
#include "support/random.h"

// Pattern type 2: black vertical bars on white. Row 0 sets the state up (entry 0 the bar width,
// entry 1 the entry count n, entries 2 to n - 1 the bar starts, n and n + 1 spare); every row
// then moves a few bars to new random places and draws pixels 0 to w - 1 of buffer (blue, green,
// red). `density` sets the number of bars; a negative one gives none.
// REQUIRES: row 0 comes first for a state; buffer holds 3 * w bytes. A width of 0 or less writes
// nothing and draws nothing.
void barPatternRow(uint8_t* buffer, int32_t w, int32_t row, PatternState& state, int32_t density,
                   RandomState& random);

// The entry count n for a density: 2 plus the number of bars, at most 218.
int32_t barEntryCount(int32_t density);
