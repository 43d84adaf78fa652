#pragma once

#include <array>
#include <cstdint>

#include "patterns/pattern_state.h"
#include "support/colour.h"
#include "support/random.h"

// Pattern types 6 (hard = 1) and 7 (hard = 0): discs over the background ramp colour that tile
// across the strip's ends. Row 0 sets the state up: entry 0 the radius, entry 2 the table end e,
// and from entry 3 one record (centre x, centre y, colour code) per disc for the entries below
// e. The row index is the vertical coordinate of the row. Writes pixels 0 to w - 1 of buffer
// (blue, green, red); a disc whose last row has been reached is placed anew below the row.
// A radius of 0 (a strip too narrow for discs) gives no discs: the row shows rowBack only.
// REQUIRES: row 0 comes first for a state; buffer holds 3 * w bytes. A width of 0 or less writes
// nothing and draws nothing.
void discPatternRow(uint8_t* buffer, int32_t w, int32_t row, PatternState& state, int32_t hard,
                    int32_t density, const Colour& rowFore, const Colour& rowBack,
                    RandomState& random);

// One draw: colour code 0 (white), 1 (black) or 2 (foreground). Hard discs are foreground half
// the time, soft discs two thirds of the time.
int32_t pickDiscColour(int32_t hard, RandomState& random);

// True when (dx, dy) lies within distance r of the centre: dx * dx + dy * dy <= r * r.
bool insideDisc(int32_t dx, int32_t dy, int32_t r);

// Red, green, blue as plain integers while colours are blended.
using Rgb = std::array<int32_t, 3>;

// A soft disc as the blend needs it: its centre and its colour, already resolved from the code.
struct SoftDisc {
  int32_t centreX = 0;
  int32_t centreY = 0;
  Rgb colour{};
};

// Blends the disc into the colour of the pixel at column x (already shifted for a copy of the
// disc) and row y: weight (1 - q)^2 for q the distance over r, so the centre takes the disc's
// colour and the rim leaves the pixel as it was. Pixels farther than r change nothing, and
// neither does a radius of 0 or less.
void blendSoftDisc(int32_t x, int32_t y, int32_t r, Rgb& colour, const SoftDisc& disc);
