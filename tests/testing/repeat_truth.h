#pragma once

// The repeat distances that a generator really used, worked out from the height map alone, and
// the share of them that stereogram-reveal gets back.
//
// stereogram needs no hook for this: the depth of each pixel comes from the height map through
// the program's own depth conversion, and where each depth lands in the output follows from the
// geometry that the options fix. Linking pairs the pixel at i + d with the one at i + S for
// depth value d at index i of the oversampled row (S the oversampled strip width), unless
// /Hidden marked the value. For pamstereogram the separation of each column is its height
// scaled to the separations of its far and near planes, centred on the column.
//
// A pair is left out when a shorter pair lies within it (the two may share an end): no
// generator can keep both, and the nearer surface wins.

#include <cstdint>
#include <string>
#include <vector>

#include "reveal/reveal_depth.h"

// The options of a stereogram run that decide where pixels repeat, and the pattern.
struct StereogramRun {
  std::string patternType = "1";  // /PatT: value: 1..7, or a pattern image file name
  int32_t patternWidth = 68;      // /PSiz:P
  int32_t patternUse = 24;        // /PUse:
  int32_t patternPos = 2;         // /PPos:
  int32_t focusPoints = 1;        // /FocP:
  int32_t seed = 1;               // /Rand:
  bool virtualIncrease = false;   // /VInc
  bool doubleRes = false;         // /Double
  bool cutOff = false;            // /CutOff
  bool hidden = false;            // /Hidden
};

// The command line of the run, the file names last.
std::vector<std::string> stereogramArguments(const StereogramRun& run, const std::string& input,
                                             const std::string& output);

// Per output pixel, the repeat distance the generator used, in oversampled pixels summed over
// the `step` oversampled pixels that make the output pixel (2 under /VInc, else 1), or -1 where
// it is not counted: in the focus band, within 2 output pixels of a depth edge (a step of 2 or
// more oversampled pixels between neighbouring depths), or without a partner. `left` is the
// distance to the partner on the left, `right` to the one on the right.
struct RepeatTruth {
  int32_t width = 0;
  int32_t height = 0;
  int32_t step = 1;
  std::vector<int32_t> left;
  std::vector<int32_t> right;
};

// The truth for a stereogram made by `run` from the height map (the bytes of a TGA file).
// Returns false when the height map can't be read.
bool stereogramTruth(const std::string& heightFile, const StereogramRun& run, RepeatTruth& truth);

// The truth for a stereogram that pamstereogram made with -planes=near,far from an 8-bit height
// map (width x height grey values, row 0 at the top): the separation of a column is
// far - (far - near) x height / 255, rounded, and links the pixel half of it to the left of the
// column with the one the separation to its right.
RepeatTruth pamstereogramTruth(const std::vector<uint8_t>& heights, int32_t width, int32_t height,
                               int32_t nearSeparation, int32_t farSeparation);

// Counted pixels, and those of them revealed within one oversampled pixel of the truth. An
// unknown pixel counts as a miss.
struct AccuracyCount {
  int64_t counted = 0;
  int64_t within = 0;
  AccuracyCount& operator+=(const AccuracyCount& other) {
    counted += other.counted;
    within += other.within;
    return *this;
  }
  double share() const {
    return counted == 0 ? 0.0 : static_cast<double>(within) / static_cast<double>(counted);
  }
};

// Compares the revealed distances (half output pixels; leftwards from the strip width on,
// rightwards before it, as the matching measures them) with the truth.
// REQUIRES: the revealed picture has the truth's size.
AccuracyCount compareWithTruth(const RevealedDepth& revealed, const RepeatTruth& truth);
