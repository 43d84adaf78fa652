#include "app/run_decisions.h"

#include <cstddef>

#include "patterns/pattern_types.h"

void correctPatternType(RunSettings& settings) {
  if (findPatternType(settings.patternType) == nullptr) settings.patternType = 0;
}

void applyTrueColourRule(RunSettings& settings) {
  if (!patternType(settings.patternType).writesGrey) settings.trueOut = true;
}

void decodeColour(int32_t value, Colour& colour) {
  // |red * 1000000| never exceeds |value|, so none of these steps can overflow.
  const int32_t red = value / 1000000;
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
  for (size_t c = 0; c < 3; ++c) {
    ramps.foreDelta[c] = static_cast<int16_t>(ramps.foreDelta[c] - ramps.foreTop[c]);
    ramps.backDelta[c] = static_cast<int16_t>(ramps.backDelta[c] - ramps.backTop[c]);
  }
  return ramps;
}

uint32_t takeRandomSeed(RunSettings& settings, std::time_t now) {
  if (settings.randomSeed == 0) {
    // The clock's seconds, kept to the 32 bits that the seed holds.
    settings.randomSeed = static_cast<int32_t>(static_cast<uint32_t>(now));
  }
  return static_cast<uint32_t>(settings.randomSeed);
}

void convertStripeCount(RunSettings& settings, int32_t heightWidth) {
  if (!settings.widthInStripes) return;
  // The nearest whole pixel, halves going up. heightWidth * 10 stays far below 2^31.
  settings.patternWidth = (heightWidth * 10 / settings.patternWidth + 5) / 10;
}

void printOptionWarnings(RunSettings& settings, std::FILE* out) {
  if (settings.cutOff && settings.focusPoints == 1) {
    std::fputs("WARNING: 'CutOff' option may not be used with 'FocP=1'. '/FocP=2' assumed.\n", out);
    settings.focusPoints = 2;
  }
  if (!settings.hidden) return;
  if (settings.patternPos == 2) {
    std::fputs(
        "WARNING: combining '/Hidden' and '/PPos=2' may cause funny results.\n"
        "         You should better use it with the '/PPos=1' option.\n",
        out);
  } else if (settings.patternPos == 3) {
    std::fputs("WARNING: the '/Hidden' option has no effect with '/PPos=3'.\n", out);
  }
}

void prepareOutputImage(OutputImage& outputImage, const RunSettings& settings,
                        const RowPlan& plan) {
  outputImage.trueColour = settings.trueOut;
  // Both fit in 16 bits: checkPatternGeometry refused anything larger.
  outputImage.width = static_cast<int32_t>(plan.outWidth);
  outputImage.height = static_cast<int32_t>(plan.outHeight);
}
