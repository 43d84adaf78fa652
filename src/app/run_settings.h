#pragma once

#include <cstdint>
#include <string>

#include "app/viewing_geometry.h"

// The options as the user gave them, one field per option, with the built-in defaults that the
// usage screen shows. They are taken from the command line once and only read afterwards: what
// the run decides from them (the pattern type corrected, the strip width in pixels, the
// stretching, the seed, the focus points) is its RunPlan.
struct RunSettings {
  int32_t patternType = 1;          // 1..7 generated patterns; any other number a pattern image
  int32_t patternWidth = 68;        // strip width in pixels, or a stripe count (widthInStripes)
  int32_t patternUse = 24;          // usage percentage of the pattern: the depth range
  int32_t focusPoints = 1;          // 0 none, 1 above the picture, 2 in the picture
  int32_t density = 45;             // % black (types 1, 5), bar count (2), disc count (6, 7)
  bool trueOut = false;             // write true colour (type 2) instead of grey (type 3)
  bool virtualIncrease = false;     // build rows at double width and average back
  bool invert = false;              // reverse the elevations
  bool noRandomDots = false;        // fill unlinked pixels from the fill row, not random dots
  int32_t patternPos = 2;           // strip at 1 left, 2 centre, 3 right
  bool cutOff = false;              // cut the output to the size of the height image
  bool hidden = false;              // hidden surface marking
  bool doubleRes = false;           // double the output resolution
  bool stretchAuto = true;          // decide the stretching of a pattern image automatically
  bool stretchX = false;            // stretch the pattern image horizontally
  bool stretchY = false;            // stretch the pattern image vertically
  bool stretchRatio = false;        // keep the pattern image's aspect ratio
  bool stretchAdjustWidth = false;  // make patternWidth the pattern image's width
  bool stretchZ = false;            // rescale the range of heights present
  int32_t randomSeed = 0;           // seed of the generator; 0 takes the clock
  int32_t topFore = 255248000;      // foreground colour at the top row, rrrgggbbb
  int32_t bottomFore = 255090140;   // foreground colour at the bottom row
  int32_t topBack = 90060255;       // background colour at the top row
  int32_t bottomBack = 140095;      // background colour at the bottom row
  bool widthInStripes = false;      // patternWidth counts stripes, not pixels
  bool patternWidthGiven = false;   // /PSiz:P or /PSiz:S was given, with a value or without
  // Where the picture is seen: with a resolution given (in thousandths of a dot per inch, 0 for
  // none) and no strip width, the strip width follows from it and the eye separation. Lengths in
  // micrometres.
  int32_t dpi = 0;
  int32_t eyeSeparation = kDefaultEyeSeparation;
  int32_t viewingDistance = kDefaultViewingDistance;
  bool depthAsDistance = false;  // the depth was given as a length or a share of the distance
  bool quiet = false;            // print only errors and warnings
  bool dryRun = false;           // print the geometry, write nothing
  bool distance = false;         // float depth values are distances from the camera, not heights
  bool farGiven = false;         // float depth values beyond farValue are no height
  double farValue = 0.0;         // a distance (or with heights, a height) in the file's units
  std::string outputFormat;      // the output format asked for by name ("png"), or "" for none
  std::string inputName;         // the height image's name, as typed
  std::string outputName;        // the output's name, as typed
  std::string patternName;       // the /PatT: text: for pattern type 0 the pattern image's name

  bool operator==(const RunSettings&) const = default;
};
