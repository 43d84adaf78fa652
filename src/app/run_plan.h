#pragma once

#include <cstdint>
#include <ctime>
#include <vector>

#include "app/pattern_stretch.h"
#include "app/picture_headers.h"
#include "app/run_settings.h"
#include "app/run_warnings.h"
#include "engine/row_plan.h"
#include "patterns/colour_ramps.h"

// What a run does, decided in one place from the settings as given, the pictures' headers and
// the clock, before any pixel is read. Nothing later in the run changes it. The same settings,
// headers and clock always give the same plan, so it can be made again for another frame or
// another output.
struct RunPlan {
  int32_t patternType = 1;  // the /PatT: number corrected: 0 for a pattern image
  bool trueOut = false;     // true-colour output: /TrueOut, or a pattern type with colour
  uint32_t randomSeed = 0;  // the generator's seed: /Rand:, or the clock's seconds for 0
  ColourRamps colourRamps;  // the four rrrgggbbb colours decoded
  int32_t focusPoints = 1;  // /FocP:, its 1 turned into 2 under /CutOff
  PatternStretch stretch;   // the strip's width in pixels and how a pattern image fills it
  RowPlan rows;             // the geometry of every row and the sizes of the working rows
  std::vector<RunWarning> stretchWarnings;  // for standard error, once the plan is made
  std::vector<RunWarning> optionWarnings;   // for standard output, once the rows are taken

  bool operator==(const RunPlan&) const = default;
};

// The plan of a run from its settings, the headers of its pictures and the clock's seconds `now`
// (which only a /Rand: value of 0 reads).
// REQUIRES: the settings passed checkOptionRanges; for pattern type 0 headers.patternImage.width
// >= 1.
RunPlan planRun(const RunSettings& settings, const PictureHeaders& headers, std::time_t now);
