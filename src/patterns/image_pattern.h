#pragma once

#include <cstdint>

#include "app/run_state.h"

// Pattern type 0: copies the pattern-image row for row `row` into fillRow and fills the
// patternWidth pixels at `strip` from it, stretched as stretchX, stretchY and stretchRatio say.
void imagePatternRow(RunState& state, uint8_t* strip, int32_t row);
