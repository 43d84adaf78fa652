#pragma once

#include <cstdint>

#include "patterns/pattern_row.h"
#include "patterns/pattern_state.h"
#include "support/colour.h"
#include "support/random.h"

// Pattern type 3: 70 drifting strokes over the background ramp colour. Row 0 places them;
// stroke i keeps start, tone + 5 * age and velocity in entries 3i to 3i + 2. Writes pixels 0 to
// w - 1 of buffer (blue, green, red).
// REQUIRES: row 0 comes first for a state; buffer holds 3 * w bytes. A width of 0 or less writes
// nothing and draws nothing.
void strokePatternRow(uint8_t* buffer, int32_t w, int32_t row, PatternState& state,
                      const Colour& rowBack, RandomState& random);

// Paints `count` pixels from `first` on with a tone, wrapping each index into 0..w - 1, so a
// stroke that runs past one end of the strip continues at the other.
// REQUIRES: w > 0.
void putToneSpan(uint8_t* buffer, int32_t w, int32_t first, int32_t tone, int32_t count,
                 const ToneColours& table);

// What a strip width gives every stroke: its width s, its half width h (both at least 1) and
// its speed d, sqrt(s / 2) rounded with halves up, at least 1.
struct StrokeSize {
  int32_t width = 1;
  int32_t half = 1;
  int32_t speed = 1;
};
StrokeSize strokeSize(int32_t w);

// Dark (half), light (halfway to white) and the background itself, from rowBack.
ToneColours makeToneColours(const Colour& rowBack);
