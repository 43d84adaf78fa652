#pragma once

#include <cstdint>

#include "app/run_state.h"

// Pattern type 0: copies the pattern-image row for row `row` into fillRow and fills the
// patternWidth pixels at `strip` from it, stretched as stretchX, stretchY and stretchRatio say.
// stretchY spreads the image over heightImage.height rows once (a single-row picture shows
// pattern row 0); stretchRatio advances rows by patternImage.width / patternWidth; otherwise the
// image repeats downwards. No random draws, no state kept between rows.
// REQUIRES: patternWidth >= 1; fillRow holds at least one pattern-image row; when stretchX is 0,
// patternWidth <= patternImage.width (decidePatternStretch guarantees this).
void imagePatternRow(RunState& state, uint8_t* strip, int32_t row);
