#include "app/run_stages.h"

#include <gtest/gtest.h>

namespace {

// The settings reach each stage as that stage's options.
TEST(RunStages, EachStageGetsItsOptionsFromTheSettings) {
  RunState state;
  RunSettings& settings = state.settings;
  settings.patternType = 0;
  settings.patternWidth = 40;
  settings.patternPos = 1;
  settings.patternUse = 30;
  settings.density = 12;
  settings.virtualIncrease = true;
  settings.cutOff = true;
  settings.focusPoints = 2;
  settings.noRandomDots = true;
  settings.hidden = true;
  settings.narrowPattern = true;
  settings.stretchX = true;
  settings.stretchRatio = true;
  settings.stretchZ = true;
  settings.invert = true;
  state.heightShape.width = 300;
  state.heightShape.height = 90;
  state.patternImage.width = 50;
  state.colourRamps.backTop = {1, 2, 3};

  const RowPlan plan = planRunRows(state);
  EXPECT_EQ(plan.oversampleFactor, 2);
  EXPECT_EQ(plan.stripWidth, 80);
  EXPECT_EQ(plan.stripStart, 0);
  EXPECT_EQ(plan.cutOffStart, 20);
  EXPECT_EQ(plan.outWidth, 300);
  EXPECT_EQ(plan.outHeight, 90);
  EXPECT_TRUE(plan.discsInPicture);
  EXPECT_EQ(plan.fillWidth, 50);  // the pattern image's rows fill under /NoRD

  const DepthScaleOptions depth = depthScaleOptionsOf(settings, plan);
  EXPECT_EQ(depth.patternWidth, 40);
  EXPECT_EQ(depth.patternUse, 30);
  EXPECT_EQ(depth.oversampleFactor, 2);
  EXPECT_TRUE(depth.stretchZ);
  EXPECT_TRUE(depth.invert);

  const PatternSource pattern = patternSourceOf(state);
  EXPECT_EQ(pattern.patternType, 0);
  EXPECT_EQ(pattern.density, 12);
  EXPECT_EQ(pattern.image.patternWidth, 40);
  EXPECT_TRUE(pattern.image.stretchX);
  EXPECT_FALSE(pattern.image.stretchY);
  EXPECT_TRUE(pattern.image.stretchRatio);
  EXPECT_EQ(pattern.patternImage, &state.patternImage);
  EXPECT_EQ(pattern.ramps.backTop, (Colour{1, 2, 3}));
  EXPECT_EQ(pattern.pictureRows, 90);

  const LinkOptions link = linkOptionsOf(settings, plan);
  EXPECT_EQ(link.stripStart, 0);
  EXPECT_EQ(link.stripWidth, 80);
  EXPECT_EQ(link.depthCount, 600);
  EXPECT_EQ(link.patternPos, 1);
  EXPECT_TRUE(link.hidden);
  EXPECT_TRUE(link.fillFromFillRow);
  EXPECT_TRUE(link.mirrorFillRow);
  EXPECT_EQ(link.oversampleFactor, 2);
  EXPECT_EQ(link.fillWidth, 50);
}

}  // namespace
