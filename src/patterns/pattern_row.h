#pragma once

#include <cstdint>

#include "app/run_state.h"
#include "patterns/pattern_state.h"

// Writes the pattern strip of row `row` (patternWidth pixels, not yet widened) at `strip` and,
// under /NoRD, the fill row; the generator is chosen by patternType.
void makePatternRow(RunState& state, uint8_t* strip, PatternState& stripState,
                    PatternState& fillState, int32_t row);
