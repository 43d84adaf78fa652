#include "app/run_decisions.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/captured_file.h"

namespace {

TEST(RunDecisions, NumbersThatNameNoPatternTypeSelectAPatternFile) {
  const struct {
    int32_t given;
    int32_t type;
  } cases[] = {{1, 1}, {7, 7}, {0, 0}, {8, 0}, {9, 0}, {-1, 0}, {2147483647, 0}};
  for (const auto& c : cases) {
    RunSettings settings;
    settings.patternType = c.given;
    correctPatternType(settings);
    EXPECT_EQ(settings.patternType, c.type) << c.given;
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
      applyTrueColourRule(settings);
      EXPECT_EQ(settings.trueOut, trueOut || (type != 1 && type != 2))
          << "type " << type << " /TrueOut " << trueOut;
    }
  }
}

TEST(RunDecisions, DecodesRrrgggbbbColours) {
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
    Colour colour{7, 7, 7};
    decodeColour(c.value, colour);
    EXPECT_EQ(colour, c.colour) << c.value;
  }
}

TEST(RunDecisions, RampsRunFromTheTopColoursByBottomMinusTop) {
  const ColourRamps ramps = decodeColourRamps(RunSettings{});
  EXPECT_EQ(ramps.foreTop, (Colour{255, 248, 0}));
  EXPECT_EQ(ramps.foreDelta, (Colour{0, -158, 140}));
  EXPECT_EQ(ramps.backTop, (Colour{90, 60, 255}));
  EXPECT_EQ(ramps.backDelta, (Colour{-90, 80, -160}));
}

TEST(RunDecisions, SeedIsTheRandValueOrTheClock) {
  RunSettings given;
  given.randomSeed = -7;
  EXPECT_EQ(takeRandomSeed(given, 1234), static_cast<uint32_t>(-7));
  EXPECT_EQ(given.randomSeed, -7);
  RunSettings clock;
  EXPECT_EQ(takeRandomSeed(clock, 1234), 1234u);
  EXPECT_EQ(clock.randomSeed, 1234);
  // Seconds past 2^32 keep their low 32 bits.
  RunSettings late;
  EXPECT_EQ(takeRandomSeed(late, std::time_t{0x100000005}), 5u);
}

TEST(RunDecisions, StripeCountsBecomePixelsRoundedHalfUp) {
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
    convertStripeCount(settings, c.heightWidth);
    EXPECT_EQ(settings.patternWidth, c.pixels) << c.width << " in " << c.heightWidth;
  }
}

TEST(RunDecisions, OptionWarningsInOrder) {
  const std::string cutOff =
      "WARNING: 'CutOff' option may not be used with 'FocP=1'. '/FocP=2' assumed.\n";
  const std::string hiddenCentre =
      "WARNING: combining '/Hidden' and '/PPos=2' may cause funny results.\n"
      "         You should better use it with the '/PPos=1' option.\n";
  const std::string hiddenRight = "WARNING: the '/Hidden' option has no effect with '/PPos=3'.\n";
  const struct {
    bool cutOff;
    int32_t focusPoints;
    bool hidden;
    int32_t patternPos;
    std::string text;
    int32_t focusAfter;
    // clang-format off
  } cases[] = {
      {false, 1, false, 2, "", 1},
      {true, 1, false, 2, cutOff, 2},
      {true, 0, false, 2, "", 0},
      {true, 2, false, 2, "", 2},
      {false, 1, true, 1, "", 1},
      {false, 1, true, 2, hiddenCentre, 1},
      {false, 1, true, 3, hiddenRight, 1},
      {true, 1, true, 2, cutOff + hiddenCentre, 2},
  };
  // clang-format on
  for (const auto& c : cases) {
    RunSettings settings;
    settings.cutOff = c.cutOff;
    settings.focusPoints = c.focusPoints;
    settings.hidden = c.hidden;
    settings.patternPos = c.patternPos;
    CapturedFile out;
    printOptionWarnings(settings, out.file());
    EXPECT_EQ(out.text(), c.text) << c.cutOff << c.focusPoints << c.hidden << c.patternPos;
    EXPECT_EQ(settings.focusPoints, c.focusAfter) << c.cutOff << c.focusPoints;
  }
}

TEST(RunDecisions, OutputTakesTheColourRuleAndThePlansSize) {
  RunSettings settings;
  RowPlan plan;
  plan.outWidth = 708;
  plan.outHeight = 496;
  OutputImage grey;
  prepareOutputImage(grey, settings, plan);
  EXPECT_FALSE(grey.trueColour);
  EXPECT_EQ(grey.width, 708);
  EXPECT_EQ(grey.height, 496);
  settings.trueOut = true;
  OutputImage colour;
  prepareOutputImage(colour, settings, plan);
  EXPECT_TRUE(colour.trueColour);
}

}  // namespace
