#pragma once

#include <cstdint>

#include "support/colour.h"

// The colour ramps of a run: the foreground and background colours at the top row, and what is
// added to each down to the bottom row (bottom minus top).
struct ColourRamps {
  Colour foreTop{};
  Colour foreDelta{};
  Colour backTop{};
  Colour backDelta{};

  bool operator==(const ColourRamps&) const = default;
};

// The ramp colours of one row.
struct RowColours {
  Colour rowFore{};  // foreground ramp colour of the row
  Colour rowBack{};  // background ramp colour of the row
};

// Sets rowFore and rowBack for row `row` of a picture of pictureRows rows: the top colours plus
// the share row * 100 / pictureRows of the deltas, each rounded (halves up where the product is
// positive) and truncated toward zero.
// REQUIRES: pictureRows >= 1.
void updateColourRamps(RowColours& colours, const ColourRamps& ramps, int32_t row,
                       int32_t pictureRows);
