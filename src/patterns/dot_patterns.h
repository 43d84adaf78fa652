#pragma once

#include <cstdint>

#include "support/colour.h"
#include "support/random.h"

// Each writes pixels 0 to w - 1 of buffer (blue, green, red), left to right.

// Pattern type 1: black with `density` per cent, otherwise white.
void dotPatternRow(uint8_t* buffer, int32_t w, int32_t density, RandomState& random);

// Pattern type 4: five fixed colours, equally likely.
void colourDotPatternRow(uint8_t* buffer, int32_t w, RandomState& random);

// Pattern type 5: the two ramp colours of the row, black and white.
void rampDotPatternRow(uint8_t* buffer, int32_t w, int32_t density, const Colour& rowFore,
                       const Colour& rowBack, RandomState& random);
