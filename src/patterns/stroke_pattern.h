#pragma once

#include <array>
#include <cstdint>

#include "support/colour.h"
#include "support/random.h"

constexpr int32_t kStrokeCount = 70;

// One drifting stroke.
struct Stroke {
  int32_t start = 0;     // its leftmost pixel; drifting takes it past either end of the strip
  int32_t tone = 0;      // its tone code, 0 to 4 (see putTone)
  int32_t age = 0;       // rows it has moved since it was last placed
  int32_t velocity = 0;  // pixels added to start at each move
};

// What the stroke pattern keeps from row to row, set up at row 0.
struct StrokeState {
  std::array<Stroke, kStrokeCount> strokes{};
};

// Pattern type 3: 70 drifting strokes over the background ramp colour. Row 0 places them; each
// row paints them and moves them on. Writes pixels 0 to w - 1 of buffer (blue, green, red).
// REQUIRES: row 0 comes first for a state; buffer holds 3 * w bytes. A width of 0 or less writes
// nothing and draws nothing.
void strokePatternRow(uint8_t* buffer, int32_t w, int32_t row, StrokeState& state,
                      const Colour& rowBack, RandomState& random);

// Red, green, blue of the colours of tone codes 2, 3 and 4, in turn.
using ToneColours = std::array<int32_t, 9>;

// Dark (half), light (halfway to white) and the background itself, from rowBack.
ToneColours makeToneColours(const Colour& rowBack);

// Writes pixel i of buffer: tone 0 black, 1 white, 2 to 4 the table's colours as their low 8 bits;
// any other tone code leaves the pixel as it was.
void putTone(uint8_t* buffer, int32_t i, int32_t tone, const ToneColours& table);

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
