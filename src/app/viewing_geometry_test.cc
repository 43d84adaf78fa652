/*
 * Checks the readers of lengths, resolutions and depths against tables of accepted and refused
 * texts, and the strip width and depth formulas against worked values. The numbers lie on the
 * limits and on both sides of a rounding step. The last test also sends each percentage from 0 to
 * 99 through both depth conversions and back.
 */
#include "app/viewing_geometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(ViewingGeometry, ReadsLengthsAndResolutions) {
  // "6.3cm" is read as 6300 thousandths, times 10000 over 1000 is 63000. "10000.001mm" is one
  // thousandth past the limit of 10 m.
  const struct {
    std::string text;
    bool ok;
    int32_t micrometres;
  } lengths[] = {
      {"63mm", true, 63000}, {"6.3cm", true, 63000},     {"2.5in", true, 63500},
      {"0.001mm", true, 1},  {"1000cm", true, 10000000}, {"10000.001mm", false, 0},
      {"0mm", false, 0},     {"0.0004mm", false, 0},     {"63", false, 0},
      {"63 mm", false, 0},   {"63MM", false, 0},         {"mm", false, 0},
      {"-63mm", false, 0},   {"63m", false, 0},          {"1e2mm", false, 0},
  };
  for (const auto& c : lengths) {
    // No accepted length is negative, so a -1 still there afterwards shows that a refused text
    // left the output alone.
    int32_t value = -1;
    EXPECT_EQ(parseLength(c.text, value), c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.micrometres : -1) << c.text;
  }
  const struct {
    std::string text;
    bool ok;
    int32_t milliDpi;
  } resolutions[] = {
      {"96", true, 96000},  {"299.7", true, 299700}, {"100000", true, 100000000}, {"0", false, 0},
      {"0.0001", false, 0}, {"100001", false, 0},    {"96dpi", false, 0},         {"", false, 0},
  };
  for (const auto& c : resolutions) {
    int32_t value = -1;
    EXPECT_EQ(parseResolution(c.text, value), c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.milliDpi : -1) << c.text;
  }
}

TEST(ViewingGeometry, ReadsTheThreeFormsOfADepth) {
  // A percentage is not range-checked, so 200 and -1 pass. "1.0" is 1000000 millionths, one more
  // than a fraction may have.
  const struct {
    std::string text;
    DepthForm form;
    int32_t value;
  } cases[] = {
      {"24", DepthForm::kPercent, 24},       {"24%", DepthForm::kPercent, 24},
      {"0", DepthForm::kPercent, 0},         {"200", DepthForm::kPercent, 200},
      {"-1", DepthForm::kPercent, -1},       {"5cm", DepthForm::kLength, 50000},
      {"1.5in", DepthForm::kLength, 38100},  {"0.3", DepthForm::kFraction, 300000},
      {".25", DepthForm::kFraction, 250000}, {"0.9999999", DepthForm::kNotADepth, 0},
      {"1.0", DepthForm::kNotADepth, 0},     {"24.5", DepthForm::kNotADepth, 0},
      {"0.3%", DepthForm::kNotADepth, 0},    {"%", DepthForm::kNotADepth, 0},
      {"deep", DepthForm::kNotADepth, 0},    {"", DepthForm::kNotADepth, 0},
  };
  for (const auto& c : cases) {
    int32_t value = -1;
    EXPECT_EQ(parseDepth(c.text, value), c.form) << c.text;
    // A value is defined only for a recognised form; the 0 in the kNotADepth rows is a filler.
    if (c.form != DepthForm::kNotADepth) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(ViewingGeometry, TheStripIsHalfTheEyeSeparation) {
  // 63 mm is 2.480 in: the strip is 1.240 in, rounded to whole pixels.
  EXPECT_EQ(stripWidthForResolution(96000, kDefaultEyeSeparation), 119);   // 119.06
  EXPECT_EQ(stripWidthForResolution(300000, kDefaultEyeSeparation), 372);  // 372.05
  EXPECT_EQ(stripWidthForResolution(72000, kDefaultEyeSeparation), 89);    // 89.29
  EXPECT_EQ(stripWidthForResolution(600000, kDefaultEyeSeparation), 744);  // 744.09
  // 2.5 in apart at 100 dpi: exactly 125 pixels; 65 mm at 110 dpi: 140.75.
  EXPECT_EQ(stripWidthForResolution(100000, 63500), 125);
  // The one case here that rounds up: cutting off the fraction would give 140.
  EXPECT_EQ(stripWidthForResolution(110000, 65000), 141);
  // Both limits at once: the product is 10^15, which needs the 64-bit arithmetic.
  EXPECT_EQ(stripWidthForResolution(kHighestResolution, kLongestLength), 19685039);
}

TEST(ViewingGeometry, DepthPercentAndDistanceAreEachOthersInverse) {
  // u = t / (2D - t): a surface a third of the way to the eyes takes a fifth of the strip.
  EXPECT_EQ(depthPercentForDistance(1, 3), 20);
  EXPECT_EQ(depthPercentForDistance(0, 600000), 0);
  // The divisor is 1150000: (10000000 + 1150000) / 2300000 is 4.85, cut to 4.
  EXPECT_EQ(depthPercentForDistance(50000, 600000), 4);      // 4.35
  EXPECT_EQ(depthPercentForDistance(300000, 1000000), 18);   // 17.65
  EXPECT_EQ(depthPercentForDistance(990000, 1000000), 98);   // 98.02
  EXPECT_EQ(depthPercentForDistance(997000, 1000000), 99);   // 99.40
  // Rounding can reach 100 though the distance is below the viewing distance; the inverse takes no
  // more than 99.
  EXPECT_EQ(depthPercentForDistance(998000, 1000000), 100);  // 99.60
  // f = 2u / (1 + u): the default 24 per cent is 0.387 of the viewing distance.
  EXPECT_EQ(distanceFractionForPercent(24), 387097);
  EXPECT_EQ(distanceFractionForPercent(20), 333333);
  EXPECT_EQ(distanceFractionForPercent(0), 0);
  EXPECT_EQ(distanceFractionForPercent(99), 994975);
  // The fraction is in millionths, so a viewing distance of 1000000 gives it the same unit. The
  // trip is exact only from the percentage: many distances round to one percentage.
  for (int32_t percent = 0; percent <= 99; ++percent) {
    EXPECT_EQ(depthPercentForDistance(distanceFractionForPercent(percent), 1000000), percent)
        << percent;
  }
}

}  // namespace
