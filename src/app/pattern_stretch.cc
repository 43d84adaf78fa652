#include "app/pattern_stretch.h"

#include <cstdint>

namespace {

// The automatic rules only ever set letters, so letters given with /Stret: stay set.
// Widths come from the command line unchecked, so the products are formed in 64 bits; every
// quotient is the one that 32-bit arithmetic gives where it does not overflow.
void applyAutomaticRules(const RunSettings& settings, const PictureHeaders& headers,
                         PatternStretch& stretch) {
  const int64_t heightWidth = headers.heightImage.width;
  const int64_t heightRows = headers.heightImage.height;
  const int64_t imageWidth = headers.patternImage.width;
  const int64_t imageRows = headers.patternImage.height;
  const int64_t stripWidth = stretch.patternWidth;

  if (heightWidth / 3 > imageWidth) {
    // A narrow image close to the requested strip width gives the strip its own width, unless
    // the user asked for a width.
    if (imageWidth >= stripWidth * 14 / 10 || imageWidth <= stripWidth * 15 / 20 ||
        settings.patternWidthGiven) {
      stretch.stretchX = true;
    } else {
      stretch.stretchAdjustWidth = true;
    }
  }
  // The image's height once scaled to the strip width: taller than half the picture means the
  // image is squeezed to the picture height instead of repeating.
  const int64_t scaledRows = imageRows * stripWidth / imageWidth;
  if (heightRows / 2 < scaledRows) stretch.stretchY = true;
  if (stretch.stretchX && !stretch.stretchY) stretch.stretchRatio = true;
  // 16- and 24-bit grey height maps seldom use their full range.
  if (greyBytes(headers.heightImage.layout) > 1) stretch.stretchZ = true;
}

}  // namespace

PatternStretch decidePatternStretch(const RunSettings& settings, const PictureHeaders& headers,
                                    int32_t stripWidth) {
  PatternStretch stretch;
  stretch.patternWidth = stripWidth;
  stretch.stretchX = settings.stretchX;
  stretch.stretchY = settings.stretchY;
  stretch.stretchRatio = settings.stretchRatio;
  stretch.stretchAdjustWidth = settings.stretchAdjustWidth;
  stretch.stretchZ = settings.stretchZ;
  const int32_t imageWidth = headers.patternImage.width;

  if (settings.stretchAuto) applyAutomaticRules(settings, headers, stretch);

  if (stretch.stretchAdjustWidth) {
    stretch.patternWidth = imageWidth;
    stretch.stretchX = false;
  }
  if (imageWidth < headers.heightImage.width / 3) stretch.mirrorFillRow = true;
  // A plain copy would read past the image row, so a strip wider than the image is stretched.
  if (imageWidth < stretch.patternWidth && !stretch.stretchX) {
    stretch.warnTooNarrow = !settings.stretchAuto;
    stretch.stretchX = true;
  }
  return stretch;
}

PatternStretch generatedPatternStrip(const RunSettings& settings, int32_t stripWidth) {
  PatternStretch stretch;
  stretch.patternWidth = stripWidth;
  stretch.stretchZ = settings.stretchZ;
  return stretch;
}
