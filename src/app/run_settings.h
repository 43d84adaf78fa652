#pragma once

#include <cstdint>

// The run-wide settings, one field per option, with the built-in defaults that the usage screen
// shows. Flags hold 0 or 1.
struct RunSettings {
  int32_t patternType = 1;         // 0 pattern image file, 1..7 generated patterns
  int32_t patternWidth = 68;       // strip width in pixels (a stripe count until converted)
  int32_t patternUse = 24;         // usage percentage of the pattern: the depth range
  int32_t focusPoints = 1;         // 0 none, 1 above the picture, 2 in the picture
  int32_t density = 45;            // % black (types 1, 5), bar count (2), disc count (6, 7)
  int32_t trueOut = 0;             // write true colour (type 2) instead of grey (type 3)
  int32_t virtualIncrease = 0;     // build rows at double width and average back
  int32_t invert = 0;              // reverse the elevations
  int32_t noRandomDots = 0;        // fill unlinked pixels from the fill row, not random dots
  int32_t patternPos = 2;          // strip at 1 left, 2 centre, 3 right
  int32_t cutOff = 0;              // cut the output to the size of the height image
  int32_t hidden = 0;              // hidden surface marking
  int32_t doubleRes = 0;           // double the output resolution
  int32_t narrowPattern = 0;       // pattern image narrower than a third of the height image
  int32_t stretchAuto = 1;         // decide the stretching of a pattern image automatically
  int32_t stretchX = 0;            // stretch the pattern image horizontally
  int32_t stretchY = 0;            // stretch the pattern image vertically
  int32_t stretchRatio = 0;        // keep the pattern image's aspect ratio
  int32_t stretchAdjustWidth = 0;  // make patternWidth the pattern image's width
  int32_t stretchZ = 0;            // rescale the range of heights present
  int32_t randomSeed = 0;          // seed of the generator; 0 takes the clock
  int32_t topFore = 255248000;     // foreground colour at the top row, rrrgggbbb
  int32_t bottomFore = 255090140;  // foreground colour at the bottom row
  int32_t topBack = 90060255;      // background colour at the top row
  int32_t bottomBack = 140095;     // background colour at the bottom row
  int32_t widthInStripes = 0;      // patternWidth counts stripes, not pixels
};
