#include "patterns/pattern_row.h"

void makePatternRow(const PatternSource& source, const PatternRows& rows, PatternRowState& state,
                    int32_t row, RandomState& random) {
  const PatternType& type = patternType(source.patternType);
  if (usesColourRamps(type))
    updateColourRamps(state.colours, source.ramps, row, source.pictureRows);
  type.makeRow(source, state.colours, PatternRequest{rows.strip, rows.stripWidth, row}, state.strip,
               random);
  if (rows.fillRow != nullptr) {
    type.makeRow(source, state.colours, PatternRequest{rows.fillRow, rows.fillWidth, row},
                 state.fill, random);
  }
}
