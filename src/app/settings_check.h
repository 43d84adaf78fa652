#pragma once

#include <cstdint>
#include <cstdio>

#include "app/run_settings.h"
#include "formats/tga/tga_format.h"

// The largest output width and height: the TGA header holds them in 16 bits.
constexpr int64_t kMaxOutputSize = tga::kMaxDimension;
// The narrowest pattern strip: the depth range and the fill need a few pixels to work with.
constexpr int32_t kMinPatternWidth = 6;
// The narrowest strip for pattern type 6: below it the hard discs have radius 0.
constexpr int32_t kMinDiscPatternWidth = 20;

// Refuses the values that need no image: /PUse: outside 0..99, /PPos: other than 1, 2 or 3, and a
// /PSiz:S stripe count below 1 (before it is divided by). Returns 0, or 1 after an "ERROR: " line
// on err for each value refused.
int checkOptionRanges(const RunSettings& settings, std::FILE* err);

// The output size that the settings give for a height image of the given size, in 64 bits so
// that no width can overflow: the picture plus the strip (the picture alone under /CutOff), the
// focus band on top under /FocP:1 without /CutOff, both doubled under /Double.
void outputGeometry(const RunSettings& settings, int32_t heightWidth, int32_t heightHeight,
                    int64_t& width, int64_t& height);

// Refuses what is only known once the pattern width is final (after the stripe conversion and
// the pattern image's adjustment): a strip below 6 pixels (naming /Stret:P when the strip took
// the pattern image's width), a type 6 strip below 20 pixels, and an output wider or taller than
// 65535 pixels. Returns 0, or 1 after an "ERROR: " line on err for each value refused.
int checkPatternGeometry(const RunSettings& settings, int32_t heightWidth, int32_t heightHeight,
                         std::FILE* err);
