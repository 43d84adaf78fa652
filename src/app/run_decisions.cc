/*
 * Functions of their arguments alone, with no state kept, so they may be called again in any
 * order. The image question rests on the corrected pattern type, the colour question takes that
 * type from its caller, and the ramps are built from four decoded colours.
 */
#include "app/run_decisions.h"

#include <cstddef>

#include "patterns/pattern_types.h"

int32_t correctedPatternType(const RunSettings& settings) {
  return findPatternType(settings.patternType) == nullptr ? 0 : settings.patternType;
}

bool readsPatternImage(const RunSettings& settings) { return correctedPatternType(settings) == 0; }

bool trueColourOutput(const RunSettings& settings, int32_t type) {
  return settings.trueOut || !patternType(type).writesGrey;
}

void decodeColour(int32_t value, Colour& colour) {
  // |red * 1000000| never exceeds |value|, so none of these steps can overflow.
  const int32_t red = value / 1000000;
  // Division truncates toward zero, so a negative value passes its sign to the parts: -1234567
  // splits into -1, -234 and -567.
  const int32_t green = (value - red * 1000000) / 1000;
  const int32_t blue = value - red * 1000000 - green * 1000;
  colour = {static_cast<int16_t>(red), static_cast<int16_t>(green), static_cast<int16_t>(blue)};
}

ColourRamps decodeColourRamps(const RunSettings& settings) {
  ColourRamps ramps;
  decodeColour(settings.topFore, ramps.foreTop);
  decodeColour(settings.bottomFore, ramps.foreDelta);
  decodeColour(settings.topBack, ramps.backTop);
  decodeColour(settings.bottomBack, ramps.backDelta);
  // Until here the deltas hold the bottom colours: a bottom green of 90 under a top green of 248
  // becomes -158.
  for (size_t c = 0; c < 3; ++c) {
    ramps.foreDelta[c] = static_cast<int16_t>(ramps.foreDelta[c] - ramps.foreTop[c]);
    ramps.backDelta[c] = static_cast<int16_t>(ramps.backDelta[c] - ramps.backTop[c]);
  }
  return ramps;
}

uint32_t takeRandomSeed(const RunSettings& settings, std::time_t now) {
  // The clock's seconds, kept to the 32 bits that the seed holds.
  if (settings.randomSeed == 0) return static_cast<uint32_t>(now);
  return static_cast<uint32_t>(settings.randomSeed);
}

int32_t convertStripeCount(const RunSettings& settings, int32_t heightWidth) {
  // Past this line patternWidth is a stripe count: 640 in 9 gives 711 tenths, plus 5 is 716, so
  // 71.
  if (!settings.widthInStripes) return settings.patternWidth;
  // The nearest whole pixel, halves going up. heightWidth * 10 stays far below 2^31.
  return (heightWidth * 10 / settings.patternWidth + 5) / 10;
}
