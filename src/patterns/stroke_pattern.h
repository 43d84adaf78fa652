#pragma once

#include <cstdint>

#include "patterns/pattern_state.h"
#include "support/colour.h"
#include "support/random.h"

// Pattern type 3: 70 drifting strokes over the background ramp colour. Row 0 places them.
void strokePatternRow(uint8_t* buffer, int32_t w, int32_t row, PatternState& state,
                      const Colour& rowBack, RandomState& random);
