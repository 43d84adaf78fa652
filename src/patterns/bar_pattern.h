#pragma once

#include <cstdint>

#include "patterns/pattern_state.h"
#include "support/random.h"

// Pattern type 2: black vertical bars on white. Row 0 sets the state up.
void barPatternRow(uint8_t* buffer, int32_t w, int32_t row, PatternState& state, int32_t density,
                   RandomState& random);
