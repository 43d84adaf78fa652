/*
 * Produces a row by calling through the function pointers of the source's pattern type, for the
 * strip first and then for the optional fill row. The work is done either in one call or split in
 * two: advancing, which uses the random generator and must go row by row, and drawing, which reads
 * only the recorded result.
 */
#include "patterns/pattern_row.h"

void makePatternRow(const PatternSource& source, const PatternRows& rows, PatternRowState& state,
                    int32_t row, RandomState& random) {
  const PatternType& type = patternType(source.patternType);
  if (usesColourRamps(type))
    updateColourRamps(state.colours, source.ramps, row, source.pictureRows);
  type.makeRow(source, state.colours, PatternRequest{rows.strip, rows.stripWidth, row}, state.strip,
               random);
  // The fill row has its own state but shares random with the strip, so swapping the two calls
  // would change both.
  if (rows.fillRow != nullptr) {
    type.makeRow(source, state.colours, PatternRequest{rows.fillRow, rows.fillWidth, row},
                 state.fill, random);
  }
}

bool drawsRowsLater(const PatternSource& source) {
  return patternType(source.patternType).drawRow != nullptr;
}

void advancePatternRow(const PatternSource& source, const PatternRows& rows, PatternRowState& state,
                       int32_t row, RandomState& random, PatternRowDrawing& drawing) {
  const PatternType& type = patternType(source.patternType);
  if (usesColourRamps(type))
    updateColourRamps(state.colours, source.ramps, row, source.pictureRows);
  // Copied because the next row's updateColourRamps may overwrite state.colours before this row is
  // drawn.
  drawing.colours = state.colours;
  type.advanceRow(source, PatternRequest{nullptr, rows.stripWidth, row}, state.strip, random,
                  drawing.strip);
  if (rows.fillRow != nullptr) {
    type.advanceRow(source, PatternRequest{nullptr, rows.fillWidth, row}, state.fill, random,
                    drawing.fill);
  }
}

void drawPatternRow(const PatternSource& source, const PatternRows& rows,
                    const PatternRowDrawing& drawing, int32_t row) {
  const PatternType& type = patternType(source.patternType);
  // Takes colours from the drawing, not from a PatternRowState, which may already be rows ahead.
  type.drawRow(source, drawing.colours, PatternRequest{rows.strip, rows.stripWidth, row},
               drawing.strip);
  if (rows.fillRow != nullptr) {
    type.drawRow(source, drawing.colours, PatternRequest{rows.fillRow, rows.fillWidth, row},
                 drawing.fill);
  }
}
