#include "app/run_plan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testing/captured_file.h"

namespace {

PictureHeaders heightOnly(int32_t width, int32_t height) {
  PictureHeaders headers;
  headers.heightImage = {width, height, PixelLayout::kGrey8};
  return headers;
}

// The rows are planned from what the plan decided: the strip width after the pattern image's
// adjustment, the pattern image's width for the fill row, the focus points.
TEST(RunPlan, RowsFollowTheDecisions) {
  RunSettings settings;
  settings.patternType = 0;
  settings.patternWidth = 40;
  settings.patternPos = 1;
  settings.virtualIncrease = true;
  settings.cutOff = true;
  settings.focusPoints = 2;
  settings.noRandomDots = true;
  settings.stretchAuto = false;
  PictureHeaders headers = heightOnly(300, 90);
  headers.patternImage = {50, 20, PixelLayout::kBgr};

  const RunPlan plan = planRun(settings, headers, 0);
  EXPECT_EQ(plan.stretch.patternWidth, 40);
  EXPECT_TRUE(plan.stretch.mirrorFillRow);  // 50 is below a third of 300
  EXPECT_EQ(plan.rows.oversampleFactor, 2);
  EXPECT_EQ(plan.rows.stripWidth, 80);
  EXPECT_EQ(plan.rows.stripStart, 0);
  EXPECT_EQ(plan.rows.cutOffStart, 20);
  EXPECT_EQ(plan.rows.outWidth, 300);
  EXPECT_EQ(plan.rows.outHeight, 90);
  EXPECT_TRUE(plan.rows.discsInPicture);
  EXPECT_EQ(plan.rows.fillWidth, 50);  // the pattern image's rows fill under /NoRD
}

// The settings of a run that uses every decision: a stripe count, a narrow pattern image, a deep
// grey height map, the clock's seed, /CutOff with /FocP:1 and /Hidden.
RunSettings everyDecision() {
  RunSettings settings;
  settings.patternType = 12;  // no pattern type: a pattern image
  settings.patternName = "pat.tga";
  settings.patternWidth = 8;
  settings.widthInStripes = true;
  settings.patternWidthGiven = true;
  settings.randomSeed = 0;
  settings.cutOff = true;
  settings.focusPoints = 1;
  settings.hidden = true;
  settings.noRandomDots = true;
  settings.doubleRes = true;
  settings.topFore = 1002003;
  return settings;
}

PictureHeaders everyDecisionHeaders() {
  PictureHeaders headers;
  headers.heightImage = {640, 480, PixelLayout::kGrey16};
  headers.patternImage = {90, 60, PixelLayout::kBgr};
  return headers;
}

// The plan is a function of the settings, the headers and the clock alone, and leaves the
// settings as given: it can be made again for another frame or another output.
TEST(RunPlan, PlanningAgainGivesTheSamePlanAndLeavesTheSettings) {
  const RunSettings given = everyDecision();
  const PictureHeaders headers = everyDecisionHeaders();
  RunSettings settings = given;
  const RunPlan first = planRun(settings, headers, 1700000000);
  const RunPlan second = planRun(settings, headers, 1700000000);
  EXPECT_EQ(first, second);
  EXPECT_EQ(settings, given);

  // Every decision was taken, on the settings as given.
  EXPECT_EQ(first.patternType, 0);
  EXPECT_TRUE(first.trueOut);
  EXPECT_EQ(first.randomSeed, 1700000000u);
  EXPECT_EQ(first.colourRamps.foreTop, (Colour{1, 2, 3}));
  EXPECT_EQ(first.stretch.patternWidth, 80);  // 640 in 8 stripes
  EXPECT_TRUE(first.stretch.stretchX);        // the width was asked for: the image is stretched
  EXPECT_TRUE(first.stretch.stretchRatio);
  EXPECT_TRUE(first.stretch.stretchZ);
  EXPECT_TRUE(first.stretch.mirrorFillRow);
  EXPECT_EQ(first.focusPoints, 2);
  EXPECT_EQ(first.optionWarnings, (std::vector<RunWarning>{RunWarning::kCutOffWithFocusBand,
                                                           RunWarning::kHiddenWithCentreStrip}));
  EXPECT_EQ(first.rows.outWidth, 1280);
  EXPECT_EQ(first.rows.fillWidth, 90);

  // Another second of the clock changes the seed of /Rand:0 and nothing else; a /Rand: value
  // does not read the clock.
  RunPlan later = planRun(settings, headers, 1700000001);
  EXPECT_EQ(later.randomSeed, 1700000001u);
  later.randomSeed = first.randomSeed;
  EXPECT_EQ(later, first);
  settings.randomSeed = 5;
  EXPECT_EQ(planRun(settings, headers, 1).randomSeed, 5u);
  EXPECT_EQ(planRun(settings, headers, 2), planRun(settings, headers, 1));
}

// /CutOff leaves no strip above the picture to focus on: /FocP:1 becomes /FocP:2 with a warning,
// and the rows are planned with the discs in the picture. Every other value stays, /CutOff or
// not.
TEST(RunPlan, CutOffTurnsAFocusBandIntoDiscsInThePicture) {
  struct Case {
    bool cutOff;
    int32_t focusPoints;
    int32_t planned;
    bool bandAbove, discsInPicture;
    int64_t outHeight;
    bool warned;
  };
  // A picture of 640 x 480: a band of 16 rows.
  // clang-format off
  const Case cases[] = {
      {false, 0, 0, false, false, 480, false},
      {false, 1, 1, true,  false, 496, false},
      {false, 2, 2, false, true,  480, false},
      {false, 9, 9, false, false, 480, false},
      {true,  0, 0, false, false, 480, false},
      {true,  1, 2, false, true,  480, true},
      {true,  2, 2, false, true,  480, false},
      {true,  9, 9, false, false, 480, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    RunSettings settings;
    settings.cutOff = c.cutOff;
    settings.focusPoints = c.focusPoints;
    const RunPlan plan = planRun(settings, heightOnly(640, 480), 0);
    const std::string where =
        (c.cutOff ? "/CutOff /FocP:" : "/FocP:") + std::to_string(c.focusPoints);
    EXPECT_EQ(plan.focusPoints, c.planned) << where;
    EXPECT_EQ(plan.rows.bandAbove, c.bandAbove) << where;
    EXPECT_EQ(plan.rows.discsInPicture, c.discsInPicture) << where;
    EXPECT_EQ(plan.rows.outHeight, c.outHeight) << where;
    EXPECT_EQ(plan.rows.outWidth, c.cutOff ? 640 : 708) << where;
    EXPECT_EQ(plan.optionWarnings, c.warned
                                       ? std::vector<RunWarning>{RunWarning::kCutOffWithFocusBand}
                                       : std::vector<RunWarning>{})
        << where;
  }
}

TEST(RunPlan, OptionWarningsInOrder) {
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
      {true, 1, true, 3, cutOff + hiddenRight, 2},
  };
  // clang-format on
  for (const auto& c : cases) {
    RunSettings settings;
    settings.cutOff = c.cutOff;
    settings.focusPoints = c.focusPoints;
    settings.hidden = c.hidden;
    settings.patternPos = c.patternPos;
    const RunPlan plan = planRun(settings, heightOnly(640, 480), 0);
    CapturedFile out;
    printWarnings(plan.optionWarnings, out.file());
    EXPECT_EQ(out.text(), c.text) << c.cutOff << c.focusPoints << c.hidden << c.patternPos;
    EXPECT_EQ(plan.focusPoints, c.focusAfter) << c.cutOff << c.focusPoints;
    EXPECT_EQ(plan.stretchWarnings, std::vector<RunWarning>{});
  }
}

// The warning about a pattern image narrower than the strip is the stretching's, apart from the
// option warnings: it is printed as soon as the plan is made.
TEST(RunPlan, NarrowPatternImageWithoutAutomaticStretchingWarns) {
  for (const bool automatic : {false, true}) {
    RunSettings settings;
    settings.patternType = 0;
    settings.stretchAuto = automatic;
    settings.hidden = true;
    PictureHeaders headers = heightOnly(640, 480);
    headers.patternImage = {50, 100, PixelLayout::kBgr};
    const RunPlan plan = planRun(settings, headers, 0);
    EXPECT_TRUE(plan.stretch.stretchX) << automatic;
    EXPECT_EQ(plan.stretchWarnings,
              automatic ? std::vector<RunWarning>{}
                        : std::vector<RunWarning>{RunWarning::kPatternImageTooNarrow})
        << automatic;
    EXPECT_EQ(plan.optionWarnings, std::vector<RunWarning>{RunWarning::kHiddenWithCentreStrip})
        << automatic;
  }
}

// The generated types stretch nothing, whatever /Stret: says, but keep Z for the depth scaling;
// types 1 and 2 keep grey output unless /TrueOut asks for colour.
TEST(RunPlan, GeneratedPatternsKeepTheirStripAndZ) {
  RunSettings settings;
  settings.patternType = 2;
  settings.patternWidth = 10;
  settings.widthInStripes = true;
  settings.stretchX = true;
  settings.stretchZ = true;
  const RunPlan plan = planRun(settings, heightOnly(645, 480), 0);
  EXPECT_EQ(plan.patternType, 2);
  EXPECT_FALSE(plan.trueOut);
  EXPECT_EQ(plan.stretch.patternWidth, 65);  // 645 in 10 stripes: 64.5 goes up
  EXPECT_FALSE(plan.stretch.stretchX);
  EXPECT_TRUE(plan.stretch.stretchZ);
  EXPECT_EQ(plan.rows.patternWidth, 65);
  settings.trueOut = true;
  EXPECT_TRUE(planRun(settings, heightOnly(645, 480), 0).trueOut);
}

}  // namespace
