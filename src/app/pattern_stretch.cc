#include "app/pattern_stretch.h"

#include <cstdint>

namespace {

// The automatic rules only ever set letters, so letters given with /Stret: stay set.
// Widths come from the command line unchecked, so the products are formed in 64 bits; every
// quotient is the one that 32-bit arithmetic gives where it does not overflow.
void applyAutomaticRules(RunState& state) {
  RunSettings& settings = state.settings;
  const int64_t heightWidth = state.heightShape.width;
  const int64_t heightRows = state.heightShape.height;
  const int64_t imageWidth = state.patternImage.width;
  const int64_t imageRows = state.patternImage.height;
  const int64_t stripWidth = settings.patternWidth;

  if (heightWidth / 3 > imageWidth) {
    // A narrow image close to the requested strip width gives the strip its own width, unless
    // the user asked for a width.
    if (imageWidth >= stripWidth * 14 / 10 || imageWidth <= stripWidth * 15 / 20 ||
        settings.patternWidthGiven) {
      settings.stretchX = true;
    } else {
      settings.stretchAdjustWidth = true;
    }
  }
  // The image's height once scaled to the strip width: taller than half the picture means the
  // image is squeezed to the picture height instead of repeating.
  const int64_t scaledRows = imageRows * stripWidth / imageWidth;
  if (heightRows / 2 < scaledRows) settings.stretchY = true;
  if (settings.stretchX && !settings.stretchY) settings.stretchRatio = true;
  // 16- and 24-bit grey height maps seldom use their full range.
  if (greyBytes(state.heightShape.layout) > 1) settings.stretchZ = true;
}

}  // namespace

void decidePatternStretch(RunState& state) { decidePatternStretch(state, stderr); }

void decidePatternStretch(RunState& state, std::FILE* warnings) {
  RunSettings& settings = state.settings;
  const int32_t imageWidth = state.patternImage.width;

  if (settings.stretchAuto) applyAutomaticRules(state);

  if (settings.stretchAdjustWidth) {
    settings.patternWidth = imageWidth;
    settings.stretchX = false;
  }
  if (imageWidth < state.heightShape.width / 3) settings.narrowPattern = true;
  // A plain copy would read past the image row, so a strip wider than the image is stretched.
  if (imageWidth < settings.patternWidth && !settings.stretchX) {
    if (!settings.stretchAuto) {
      std::fputs(
          "WARNING: Pattern input image too small in width. Stretching option 'X' assumed.\n",
          warnings);
    }
    settings.stretchX = true;
  }
}
