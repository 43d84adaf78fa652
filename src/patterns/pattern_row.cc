#include "patterns/pattern_row.h"

#include <cstddef>

#include "patterns/bar_pattern.h"
#include "patterns/disc_patterns.h"
#include "patterns/dot_patterns.h"
#include "patterns/image_pattern.h"
#include "patterns/stroke_pattern.h"
#include "support/pixel.h"

namespace {

// One generator call, for the strip or for the fill row: each has its own buffer, width and state.
void generateRow(RunState& state, uint8_t* buffer, int32_t w, PatternState& patternState,
                 int32_t row) {
  const RunSettings& settings = state.settings;
  switch (settings.patternType) {
    case 1:
      dotPatternRow(buffer, w, settings.density, state.random);
      break;
    case 2:
      barPatternRow(buffer, w, row, patternState, settings.density, state.random);
      break;
    case 3:
      strokePatternRow(buffer, w, row, patternState, state.rowBack, state.random);
      break;
    case 4:
      colourDotPatternRow(buffer, w, state.random);
      break;
    case 5:
      rampDotPatternRow(buffer, w, settings.density, state.rowFore, state.rowBack, state.random);
      break;
    case 6:
    case 7:
      discPatternRow(buffer, w, row, patternState, settings.patternType == 6 ? 1 : 0,
                     settings.density, state.rowFore, state.rowBack, state.random);
      break;
    default:
      break;
  }
}

}  // namespace

void updateColourRamps(RunState& state, int32_t row) {
  const int32_t pos = row * 100 / state.heightImage.height;
  for (size_t c = 0; c < 3; ++c) {
    // A negative product plus 50 truncates toward zero: it is not rounded like a positive one.
    state.rowFore[c] =
        static_cast<int16_t>(state.foreTop[c] + (state.foreDelta[c] * pos + 50) / 100);
    state.rowBack[c] =
        static_cast<int16_t>(state.backTop[c] + (state.backDelta[c] * pos + 50) / 100);
  }
}

Colour discColour(int32_t code, const Colour& rowFore, const Colour& rowBack) {
  switch (code) {
    case 0:
      return Colour{255, 255, 255};
    case 1:
      return Colour{0, 0, 0};
    case 2:
      return rowFore;
    default:
      return rowBack;
  }
}

void putTone(uint8_t* buffer, int32_t i, int32_t tone, const ToneColours& table) {
  uint8_t* pixel = buffer + static_cast<size_t>(i) * 3;
  const auto code = static_cast<uint32_t>(tone);
  if (code <= 1) {
    const uint8_t grey = code == 0 ? 0 : 255;
    storePixel(pixel, grey, grey, grey);
  } else if (code <= 4) {
    storeColour(pixel, &table[(code - 2) * 3]);  // this tone's red, green, blue
  }
}

void makePatternRow(RunState& state, uint8_t* strip, PatternState& stripState,
                    PatternState& fillState, int32_t row) {
  const RunSettings& settings = state.settings;
  const int32_t type = settings.patternType;
  if (type == 0) {
    // The image pattern copies the whole pattern-image row into fillRow itself.
    imagePatternRow(state, strip, row);
    return;
  }
  if (type == 3 || type == 5 || type == 6 || type == 7) updateColourRamps(state, row);
  generateRow(state, strip, settings.patternWidth, stripState, row);
  if (settings.noRandomDots == 1) {
    generateRow(state, state.fillRow.data(), state.fillWidth, fillState, row);
  }
}
