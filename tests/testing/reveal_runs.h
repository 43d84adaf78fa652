#pragma once

// Runs the built stereogram program on a height map and reveals its output in this process, for
// the accuracy tests and the accuracy table.

#include <cstdint>
#include <string>
#include <vector>

#include "testing/repeat_truth.h"

// An option set of the accuracy table: a name and what it changes in a run.
struct RunOptions {
  const char* name;
  void (*apply)(StereogramRun& run);
};

// The options that change where pixels repeat: the defaults, /VInc, /Double, /Hidden, and /Hidden
// with the strip at the left, where hidden-surface marking has most to do.
const std::vector<RunOptions>& accuracyOptions();

struct RevealRun {
  std::string error;          // empty when the stereogram was made, read and revealed
  int32_t expectedStrip = 0;  // the strip width of the output, in its pixels
  int32_t foundStrip = 0;     // what the reveal found (0: none)
  int64_t unknownCount = 0;
  AccuracyCount accuracy;
};

// Makes the stereogram of `heightFile` (the bytes of a TGA file) under `run`, with the pattern
// image `patternFile` written beside it when run.patternType names one, then finds the strip
// width, reveals the depth with the default range and compares it with the truth. With a
// jpegQuality above 0 the stereogram is first saved as a JPEG of that quality by ImageMagick.
RevealRun revealStereogramRun(const std::string& heightFile, const StereogramRun& run,
                              const std::string& patternFile = "", int jpegQuality = 0);

// Whether pamstereogram and pamtotga, from Debian's netpbm, are installed.
bool pamstereogramAvailable();

// The same for a stereogram that pamstereogram makes, black and white random dots with seed 1,
// with -planes=near,far from an 8-bit grey height map (a TGA file, top row first).
RevealRun revealPamstereogramRun(const std::string& heightFile, int32_t nearSeparation,
                                 int32_t farSeparation);
