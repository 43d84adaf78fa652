#include "patterns/pattern_types.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "patterns/bar_pattern.h"
#include "patterns/disc_patterns.h"
#include "patterns/dot_patterns.h"

namespace {

TEST(PatternTypes, TheTableHoldsTypesZeroToSevenInOrder) {
  std::vector<int32_t> numbers;
  for (const PatternType& type : patternTypes()) numbers.push_back(type.number);
  EXPECT_EQ(numbers, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  for (const int32_t missing : {-1, 8, 9, 1000}) {
    EXPECT_EQ(findPatternType(missing), nullptr) << missing;
  }
  EXPECT_EQ(&patternType(5), findPatternType(5));
}

TEST(PatternTypes, WhatEachTypeNeeds) {
  using enum ColourRampUse;
  struct {
    int32_t number;
    std::string name;
    ColourRampUse ramps;
    bool grey;
    int32_t narrowest;
    int32_t largestDensity;
  } cases[] = {
      // Only the black-and-white dots and bars can be written as grey.
      {0, "", kNone, false, 6, kDensityUnused},
      {1, "dots", kNone, true, 6, 100},
      {2, "bars", kNone, true, 6, 228},
      // Strokes take their tones from the background ramp alone.
      {3, "strokes", kBackground, false, 6, kDensityUnused},
      {4, "colour-dots", kNone, false, 6, kDensityUnused},
      {5, "ramp-dots", kForegroundAndBackground, false, 6, 100},
      // Hard discs of a strip below 20 pixels would have radius 0.
      {6, "discs", kForegroundAndBackground, false, 20, 209},
      {7, "soft-discs", kForegroundAndBackground, false, 6, 220},
  };
  for (const auto& c : cases) {
    const PatternType& type = patternType(c.number);
    EXPECT_EQ(type.name, c.name) << c.number;
    EXPECT_EQ(type.largestDensity, c.largestDensity) << c.number;
    EXPECT_EQ(std::string(type.densityMeaning).empty(), c.largestDensity == kDensityUnused)
        << c.number;
    if (c.number != 0) {
      EXPECT_EQ(findPatternTypeNamed(c.name), &type) << c.name;
    }
    EXPECT_EQ(type.colourRamps, c.ramps) << c.number;
    EXPECT_EQ(usesColourRamps(type), c.ramps != kNone) << c.number;
    EXPECT_EQ(type.writesGrey, c.grey) << c.number;
    EXPECT_EQ(type.minStripWidth, c.narrowest) << c.number;
    EXPECT_NE(type.makeRow, nullptr) << c.number;
  }
}

// The largest density of a type is the first that changes nothing more: one less still gives
// fewer bars or discs, or fewer black dots; anything more gives the same.
TEST(PatternTypes, TheLargestDensityIsTheFirstBeyondWhichNothingChanges) {
  EXPECT_LT(barEntryCount(kLargestBarDensity - 1), barEntryCount(kLargestBarDensity));
  EXPECT_EQ(barEntryCount(kLargestBarDensity), barEntryCount(INT32_MAX));
  EXPECT_EQ(barEntryCount(0), barEntryCount(-1000));
  for (const bool hard : {true, false}) {
    const int32_t largest = hard ? kLargestHardDiscDensity : kLargestSoftDiscDensity;
    EXPECT_LT(discCountFor(hard, largest - 1), discCountFor(hard, largest)) << hard;
    EXPECT_EQ(discCountFor(hard, largest), discCountFor(hard, INT32_MAX)) << hard;
    EXPECT_EQ(discCountFor(hard, 0), discCountFor(hard, -1000)) << hard;
  }
  // Dots: the same draws give the same row at 100 per cent and above, and at 0 and below.
  const auto dots = [](int32_t density) {
    std::vector<uint8_t> row(3 * 2000);
    RandomState random;
    seedRandom(random, 7);
    dotPatternRow(row.data(), 2000, density, random);
    return row;
  };
  EXPECT_NE(dots(kLargestDotDensity - 1), dots(kLargestDotDensity));
  EXPECT_EQ(dots(kLargestDotDensity), dots(1000));
  EXPECT_EQ(dots(0), dots(-5));
}

}  // namespace
