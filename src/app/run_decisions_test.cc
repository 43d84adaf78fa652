/*
 * Checks each decision rule alone, mostly through tables of inputs and expected results that
 * include the edges of the ranges. Settings are built afresh for each case, so only the fields a
 * test assigns differ from the defaults, and the clock is passed in as a plain number to keep the
 * seeds repeatable.
 */
#include "app/run_decisions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>

namespace {

TEST(RunDecisions, NumbersThatNameNoPatternTypeSelectAPatternFile) {
  // 7 is the last number kept and 8 the first that falls back to 0; negative and huge numbers fall
  // back too.
  const struct {
    int32_t given;
    int32_t type;
  } cases[] = {{1, 1}, {7, 7}, {0, 0}, {8, 0}, {9, 0}, {-1, 0}, {2147483647, 0}};
  for (const auto& c : cases) {
    RunSettings settings;
    settings.patternType = c.given;
    EXPECT_EQ(correctedPatternType(settings), c.type) << c.given;
    EXPECT_EQ(readsPatternImage(settings), c.type == 0) << c.given;
  }
}

// Pattern types 1 and 2 without /TrueOut give grey output; every other type true colour, with or
// without /TrueOut.
TEST(RunDecisions, TrueColourForEveryTypeButDotsAndBars) {
  for (int32_t type = 0; type <= 7; ++type) {
    for (const bool trueOut : {false, true}) {
      RunSettings settings;
      settings.patternType = type;
      settings.trueOut = trueOut;
      EXPECT_EQ(trueColourOutput(settings, type), trueOut || (type != 1 && type != 2))
          << "type " << type << " /TrueOut " << trueOut;
    }
  }
}

TEST(RunDecisions, DecodesRrrgggbbbColours) {
  // The parts are expected unclamped, up to the 2147 and down to the -2147 that the ends of
  // int32_t give as red.
  struct Case {
    int32_t value;
    Colour colour;
  };
  // clang-format off
  const Case cases[] = {
      {255248000, {255, 248, 0}},     {90060255, {90, 60, 255}},
      {140095, {0, 140, 95}},         {0, {0, 0, 0}},
      {999999999, {999, 999, 999}},   {-1234567, {-1, -234, -567}},
      {255255255, {255, 255, 255}},   {INT32_MAX, {2147, 483, 647}},
      {INT32_MIN, {-2147, -483, -648}},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Starting from 7s shows up a part that decodeColour leaves unwritten, even where 0 is
    // expected.
    Colour colour{7, 7, 7};
    decodeColour(c.value, colour);
    EXPECT_EQ(colour, c.colour) << c.value;
  }
}

TEST(RunDecisions, RampsRunFromTheTopColoursByBottomMinusTop) {
  // The expected numbers come from the default colours, so new defaults need new numbers here. The
  // bottom foreground works out as 255, 90, 140: 248 - 158 = 90 and 0 + 140 = 140.
  const ColourRamps ramps = decodeColourRamps(RunSettings{});
  EXPECT_EQ(ramps.foreTop, (Colour{255, 248, 0}));
  EXPECT_EQ(ramps.foreDelta, (Colour{0, -158, 140}));
  EXPECT_EQ(ramps.backTop, (Colour{90, 60, 255}));
  EXPECT_EQ(ramps.backDelta, (Colour{-90, 80, -160}));
}

TEST(RunDecisions, SeedIsTheRandValueOrTheClock) {
  RunSettings given;
  given.randomSeed = -7;
  // A negative seed wraps modulo 2^32, so -7 is used as 4294967289.
  EXPECT_EQ(takeRandomSeed(given, 1234), static_cast<uint32_t>(-7));
  EXPECT_EQ(given.randomSeed, -7);
  // /Rand:0 takes the clock, and the setting stays 0: the next plan reads the clock again.
  RunSettings clock;
  EXPECT_EQ(takeRandomSeed(clock, 1234), 1234u);
  EXPECT_EQ(takeRandomSeed(clock, 1235), 1235u);
  EXPECT_EQ(clock.randomSeed, 0);
  // Seconds past 2^32 keep their low 32 bits.
  RunSettings late;
  EXPECT_EQ(takeRandomSeed(late, std::time_t{0x100000005}), 5u);
}

TEST(RunDecisions, StripeCountsBecomePixelsRoundedHalfUp) {
  // The tenths are cut off before the rounding: 20 in 3 stripes gives 200 / 3 = 66, plus 5 is 71,
  // so 7 pixels.
  const struct {
    bool stripes;
    int32_t width, heightWidth, pixels;
    // clang-format off
  } cases[] = {
      {true, 9, 640, 71},   // 71.1
      {true, 10, 645, 65},  // 64.5 goes up
      {true, 1, 640, 640},  {true, 3, 20, 7},
      {false, 9, 640, 9},   // a width in pixels stays
  };
  // clang-format on
  for (const auto& c : cases) {
    RunSettings settings;
    settings.widthInStripes = c.stripes;
    settings.patternWidth = c.width;
    EXPECT_EQ(convertStripeCount(settings, c.heightWidth), c.pixels)
        << c.width << " in " << c.heightWidth;
  }
}

}  // namespace
