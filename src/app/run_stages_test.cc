#include "app/run_stages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Every flag that reaches a stage gets its own code from 1 to 9; round r sets it to bit r of its
// code. A stage that reads one flag for another sees a different value in some round, and one
// that reads a setting where the plan decided (or the other way round) sees the opposite value.
enum Flag {
  kInvert,
  kHidden,
  kNoRandomDots,
  kTrueOut,
  kStretchX,
  kStretchY,
  kStretchRatio,
  kStretchZ,
  kMirrorFillRow,
};

bool flagIn(Flag flag, int round) { return (((flag + 1) >> round) & 1) != 0; }

// The settings and the plan reach each stage as that stage's options, every value distinct.
TEST(RunStages, EachStageGetsItsOptionsFromTheSettingsAndThePlan) {
  for (int round = 0; round < 4; ++round) {
    RunState state;
    RunSettings& settings = state.settings;
    RunPlan& plan = state.plan;
    // As given; where the plan decides, the settings hold something else.
    settings.patternType = 9;
    settings.patternWidth = 68;
    settings.patternUse = 30;
    settings.density = 12;
    settings.patternPos = 3;
    settings.invert = flagIn(kInvert, round);
    settings.hidden = flagIn(kHidden, round);
    settings.noRandomDots = flagIn(kNoRandomDots, round);
    settings.trueOut = !flagIn(kTrueOut, round);
    settings.stretchX = !flagIn(kStretchX, round);
    settings.stretchY = !flagIn(kStretchY, round);
    settings.stretchRatio = !flagIn(kStretchRatio, round);
    settings.stretchZ = !flagIn(kStretchZ, round);
    // Decided.
    plan.patternType = 0;
    plan.trueOut = flagIn(kTrueOut, round);
    plan.colourRamps = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
    plan.stretch.patternWidth = 40;
    plan.stretch.stretchX = flagIn(kStretchX, round);
    plan.stretch.stretchY = flagIn(kStretchY, round);
    plan.stretch.stretchRatio = flagIn(kStretchRatio, round);
    plan.stretch.stretchZ = flagIn(kStretchZ, round);
    plan.stretch.mirrorFillRow = flagIn(kMirrorFillRow, round);
    plan.rows.oversampleFactor = 2;
    plan.rows.stripStart = 7;
    plan.rows.stripWidth = 80;
    plan.rows.depthCount = 600;
    plan.rows.fillWidth = 50;
    plan.rows.outWidth = 301;
    plan.rows.outHeight = 91;
    state.headers.heightImage = {300, 90, PixelLayout::kGrey8};
    const std::string where = "round " + std::to_string(round);

    const DepthScaleOptions depth = depthScaleOptionsOf(settings, plan);
    EXPECT_EQ(depth.patternWidth, 40) << where;
    EXPECT_EQ(depth.patternUse, 30) << where;
    EXPECT_EQ(depth.oversampleFactor, 2) << where;
    EXPECT_EQ(depth.stretchZ, flagIn(kStretchZ, round)) << where;
    EXPECT_EQ(depth.invert, flagIn(kInvert, round)) << where;

    const PatternSource pattern = patternSourceOf(state);
    EXPECT_EQ(pattern.patternType, 0) << where;
    EXPECT_EQ(pattern.density, 12) << where;
    EXPECT_EQ(pattern.image.patternWidth, 40) << where;
    EXPECT_EQ(pattern.image.stretchX, flagIn(kStretchX, round)) << where;
    EXPECT_EQ(pattern.image.stretchY, flagIn(kStretchY, round)) << where;
    EXPECT_EQ(pattern.image.stretchRatio, flagIn(kStretchRatio, round)) << where;
    EXPECT_EQ(pattern.patternImage, &state.patternImage) << where;
    EXPECT_EQ(pattern.ramps, plan.colourRamps) << where;
    EXPECT_EQ(pattern.pictureRows, 90) << where;

    const LinkOptions link = linkOptionsOf(settings, plan);
    EXPECT_EQ(link.stripStart, 7) << where;
    EXPECT_EQ(link.stripWidth, 80) << where;
    EXPECT_EQ(link.depthCount, 600) << where;
    EXPECT_EQ(link.patternPos, 3) << where;
    EXPECT_EQ(link.hidden, flagIn(kHidden, round)) << where;
    EXPECT_EQ(link.fillFromFillRow, flagIn(kNoRandomDots, round)) << where;
    EXPECT_EQ(link.mirrorFillRow, flagIn(kMirrorFillRow, round)) << where;
    EXPECT_EQ(link.oversampleFactor, 2) << where;
    EXPECT_EQ(link.fillWidth, 50) << where;

    OutputImage output;
    prepareOutputImage(output, plan);
    EXPECT_EQ(output.trueColour, flagIn(kTrueOut, round)) << where;
    EXPECT_EQ(output.width, 301) << where;
    EXPECT_EQ(output.height, 91) << where;
  }
}

}  // namespace
