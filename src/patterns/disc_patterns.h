#pragma once

#include <cstdint>

#include "patterns/pattern_state.h"
#include "support/colour.h"
#include "support/random.h"

// Pattern types 6 (hard = 1) and 7 (hard = 0): discs over the background ramp colour that tile
// across the strip's ends. Row 0 sets the state up.
void discPatternRow(uint8_t* buffer, int32_t w, int32_t row, PatternState& state, int32_t hard,
                    int32_t density, const Colour& rowFore, const Colour& rowBack,
                    RandomState& random);
