#pragma once

#include <array>
#include <cstdint>

#include "app/run_state.h"
#include "patterns/pattern_state.h"
#include "support/colour.h"

// Writes the pattern strip of row `row` (patternWidth pixels, not yet widened) at `strip` and,
// under /NoRD, the fill row; the generator is chosen by patternType.
// The types with colour ramps (3, 5, 6, 7) get rowFore and rowBack computed once, before the
// strip; the strip's generator runs to completion before the fill row's, so its draws come first.
// REQUIRES: row 0 comes first (the generators with state set it up then); under /NoRD fillRow
// holds fillWidth pixels.
void makePatternRow(RunState& state, uint8_t* strip, PatternState& stripState,
                    PatternState& fillState, int32_t row);

// Sets rowFore and rowBack for row `row`: the top colours plus the share row * 100 / height of
// the deltas, each rounded (halves up where the product is positive) and truncated toward zero.
// REQUIRES: heightImage.height >= 1.
void updateColourRamps(RunState& state, int32_t row);

// The colour, red, green, blue, of a disc colour code: 0 white, 1 black, 2 rowFore, any other
// code rowBack.
Colour discColour(int32_t code, const Colour& rowFore, const Colour& rowBack);

// Red, green, blue of the colours of tone codes 2, 3 and 4, in turn.
using ToneColours = std::array<int32_t, 9>;

// Writes pixel i of buffer: tone 0 black, 1 white, 2 to 4 the table's colours as their low 8 bits;
// any other tone code leaves the pixel as it was.
void putTone(uint8_t* buffer, int32_t i, int32_t tone, const ToneColours& table);
