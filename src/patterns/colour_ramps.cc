#include "patterns/colour_ramps.h"

#include <cstddef>

void updateColourRamps(RowColours& colours, const ColourRamps& ramps, int32_t row,
                       int32_t pictureRows) {
  const int32_t pos = row * 100 / pictureRows;
  for (size_t c = 0; c < 3; ++c) {
    // A negative product plus 50 truncates toward zero: it is not rounded like a positive one.
    colours.rowFore[c] =
        static_cast<int16_t>(ramps.foreTop[c] + (ramps.foreDelta[c] * pos + 50) / 100);
    colours.rowBack[c] =
        static_cast<int16_t>(ramps.backTop[c] + (ramps.backDelta[c] * pos + 50) / 100);
  }
}
