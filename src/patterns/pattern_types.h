#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "image/image.h"
#include "patterns/colour_ramps.h"
#include "patterns/image_pattern.h"
#include "patterns/pattern_state.h"
#include "support/random.h"

// The narrowest pattern strip of every type: the depth range and the fill need a few pixels.
constexpr int32_t kMinStripWidth = 6;

// What the pattern of a run is made from: the options and the inputs every generator may read.
struct PatternSource {
  int32_t patternType = 1;              // the /PatT: number, 0 for a pattern image
  int32_t density = 45;                 // % black (types 1, 5), bar count (2), disc count (6, 7)
  ImagePatternOptions image;            // type 0: how the pattern image fills the strip
  const Image* patternImage = nullptr;  // type 0: the pattern image
  ColourRamps ramps;                    // the colour ramps, for the types that use them
  int32_t pictureRows = 1;              // rows of the height image: the ramps run over them
};

// One call of a row function: a strip, or the fill row.
struct PatternRequest {
  uint8_t* buffer = nullptr;  // width pixels, blue-green-red
  int32_t width = 0;          // pixels to write
  int32_t row = 0;            // picture row; 0 comes first and sets the state up
};

// Writes request.width pixels of a pattern row, drawing from `random` and keeping what lasts
// from row to row in `state`.
using PatternRowFunction = void (*)(const PatternSource& source, const RowColours& colours,
                                    const PatternRequest& request, PatternState& state,
                                    RandomState& random);

// For a type whose rows follow from its state alone, the row function in two halves. The advance
// takes the row's draws and moves the state on as the row function does, and copies into
// `drawing` what the row is drawn from (request.buffer is not written); the drawing then writes
// the row from that copy and the row's colours, without a draw, on any thread.
using PatternAdvanceFunction = void (*)(const PatternSource& source, const PatternRequest& request,
                                        PatternState& state, RandomState& random,
                                        PatternState& drawing);
using PatternDrawFunction = void (*)(const PatternSource& source, const RowColours& colours,
                                     const PatternRequest& request, const PatternState& drawing);

// Which colour ramps a type paints with.
enum class ColourRampUse : uint8_t {
  kNone,                     // no ramps: the ramp colours are not even computed
  kBackground,               // rowBack only
  kForegroundAndBackground,  // rowFore and rowBack
};

// A type that does not read the density.
constexpr int32_t kDensityUnused = -1;

// What the program knows about one pattern type.
struct PatternType {
  int32_t number;             // the /PatT: number; 0 is the pattern image
  const char* name;           // its name as a word ("soft-discs"); "" for the pattern image
  ColourRampUse colourRamps;  // the ramp colours it paints with
  bool writesGrey;            // black and white only: the output may stay grey
  int32_t minStripWidth;      // the narrowest strip it can make, in pixels
  // The densities it tells apart are 0 to this (a smaller density acts as 0, a larger one as
  // this), or kDensityUnused; and what the density sets, for messages and help.
  int32_t largestDensity;
  const char* densityMeaning;
  PatternRowFunction makeRow;  // makes one row
  // makeRow in two halves, or both nullptr for a type that draws as it goes (a draw per pixel).
  PatternAdvanceFunction advanceRow;
  PatternDrawFunction drawRow;
};

// Every pattern type, in number order.
std::span<const PatternType> patternTypes();

// The type with that number, or nullptr when there is none.
const PatternType* findPatternType(int32_t number);

// The generated type with that name ("dots"), or nullptr when there is none.
const PatternType* findPatternTypeNamed(const std::string& name);

// The type with that number. REQUIRES: findPatternType(number) is not nullptr.
const PatternType& patternType(int32_t number);

// True when the type paints with the colour ramps, so they are computed before its strip.
bool usesColourRamps(const PatternType& type);
