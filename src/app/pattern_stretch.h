#pragma once

#include <cstdint>

#include "app/picture_headers.h"
#include "app/run_settings.h"

// The strip of a run and how a pattern image is stretched to it, as the pictures' headers and the
// /Stret: letters decide them.
struct PatternStretch {
  int32_t patternWidth = 68;        // the strip's width in pixels; under P the pattern image's
  bool stretchX = false;            // stretch the image row to the strip's width
  bool stretchY = false;            // spread the image over the picture's rows once
  bool stretchRatio = false;        // advance image rows by the image's width / patternWidth
  bool stretchAdjustWidth = false;  // P: the strip took the pattern image's width
  bool stretchZ = false;            // map the range of heights present, not the full range
  bool mirrorFillRow = false;       // the fill row is read mirrored: a narrow pattern image
  bool warnTooNarrow = false;       // X was assumed without automatic stretching: say so

  bool operator==(const PatternStretch&) const = default;
};

// For pattern type 0, once the pattern image's header is read: the automatic stretching rules
// (when A is given) on the letters as given, then the adjustment steps, which may give the strip
// the image's width, mirror the fill row and assume X. stripWidth is the strip's width in pixels
// as the options ask for it. Afterwards a strip wider than the pattern image always has stretchX.
// REQUIRES: headers.patternImage.width >= 1.
PatternStretch decidePatternStretch(const RunSettings& settings, const PictureHeaders& headers,
                                    int32_t stripWidth);

// For the generated pattern types: no stretching, which is for pattern images only; Z, which
// governs the depth scaling of every pattern type, as given.
PatternStretch generatedPatternStrip(const RunSettings& settings, int32_t stripWidth);
