#pragma once

#include <cstdint>

#include "patterns/colour_ramps.h"
#include "patterns/pattern_state.h"
#include "patterns/pattern_types.h"
#include "support/random.h"

// What the pattern rows of a run keep from one row to the next.
struct PatternRowState {
  PatternState strip;  // the strip generator's state
  PatternState fill;   // the fill row generator's state (/NoRD)
  RowColours colours;  // the ramp colours of the current row
};

// Where a row's pattern goes.
struct PatternRows {
  uint8_t* strip = nullptr;    // stripWidth pixels (before widening)
  int32_t stripWidth = 0;      // patternWidth
  uint8_t* fillRow = nullptr;  // fillWidth pixels, or nullptr when no fill row is made
  int32_t fillWidth = 0;       // pixels of the fill row
};

// Writes the pattern strip of row `row` and, when rows.fillRow is set (/NoRD), the fill row, with
// the row function of the source's type. The types with colour ramps get the row's colours
// computed once, before the strip; the strip's row runs to completion before the fill row's, so
// its draws come first.
// REQUIRES: source.patternType names a type; row 0 comes first for a state.
void makePatternRow(const PatternSource& source, const PatternRows& rows, PatternRowState& state,
                    int32_t row, RandomState& random);
