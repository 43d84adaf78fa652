#include "patterns/pattern_types.h"

#include <gtest/gtest.h>

#include <vector>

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
    ColourRampUse ramps;
    bool grey;
    int32_t narrowest;
  } cases[] = {
      // Only the black-and-white dots and bars can be written as grey.
      {0, kNone, false, 6},
      {1, kNone, true, 6},
      {2, kNone, true, 6},
      // Strokes take their tones from the background ramp alone.
      {3, kBackground, false, 6},
      {4, kNone, false, 6},
      {5, kForegroundAndBackground, false, 6},
      // Hard discs of a strip below 20 pixels would have radius 0.
      {6, kForegroundAndBackground, false, 20},
      {7, kForegroundAndBackground, false, 6},
  };
  for (const auto& c : cases) {
    const PatternType& type = patternType(c.number);
    EXPECT_EQ(type.colourRamps, c.ramps) << c.number;
    EXPECT_EQ(usesColourRamps(type), c.ramps != kNone) << c.number;
    EXPECT_EQ(type.writesGrey, c.grey) << c.number;
    EXPECT_EQ(type.minStripWidth, c.narrowest) << c.number;
    EXPECT_NE(type.makeRow, nullptr) << c.number;
  }
}

}  // namespace
