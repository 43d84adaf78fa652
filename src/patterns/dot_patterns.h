#pragma once

#include <cstdint>

#include "support/colour.h"
#include "support/random.h"

// The dot patterns colour every pixel on its own, from one or two draws, and keep no state from
// row to row. Each writes pixels 0 to w - 1 of buffer (blue, green, red), left to right, each
// pixel finished before the next one draws; a width of 0 or less writes and draws nothing.

// A density is a percentage for the dot patterns that read it: beyond 0 to 100 nothing changes.
constexpr int32_t kLargestDotDensity = 100;

// Pattern type 1: black with `density` per cent, otherwise white. One draw per pixel.
void dotPatternRow(uint8_t* buffer, int32_t w, int32_t density, RandomState& random);

// Pattern type 4: black, yellow, magenta, cyan or white, equally likely. One draw per pixel.
void colourDotPatternRow(uint8_t* buffer, int32_t w, RandomState& random);

// Pattern type 5: a quarter rowFore, half rowBack, and the last quarter white with `density` per
// cent, otherwise black (a second draw decides). rowFore and rowBack are those of the current row.
void rampDotPatternRow(uint8_t* buffer, int32_t w, int32_t density, const Colour& rowFore,
                       const Colour& rowBack, RandomState& random);
