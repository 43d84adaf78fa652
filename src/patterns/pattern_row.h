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

// What a row's strip and fill row are drawn from when their drawing is left to another thread:
// the row's colours and the generators' states as the row shows them.
struct PatternRowDrawing {
  RowColours colours;
  PatternState strip;
  PatternState fill;
};

// True when the source's type draws its rows from their state alone, so that advancePatternRow
// and drawPatternRow can stand in for makePatternRow.
bool drawsRowsLater(const PatternSource& source);

// makePatternRow but for the drawing: the row's colours, and the generators' draws and states in
// the order makePatternRow takes them; `drawing` receives what the drawing reads. The buffers of
// `rows` are not written; rows.fillRow only says whether a fill row is made.
// REQUIRES: drawsRowsLater(source); row 0 comes first for a state.
void advancePatternRow(const PatternSource& source, const PatternRows& rows, PatternRowState& state,
                       int32_t row, RandomState& random, PatternRowDrawing& drawing);

// Writes the strip and the fill row of row `row` as makePatternRow would have, from what
// advancePatternRow left; reads nothing else that changes, so any thread may draw any row.
// REQUIRES: drawsRowsLater(source); `drawing` from advancePatternRow for this row and widths.
void drawPatternRow(const PatternSource& source, const PatternRows& rows,
                    const PatternRowDrawing& drawing, int32_t row);
