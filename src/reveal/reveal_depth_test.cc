#include "reveal/reveal_depth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "reveal/row_match.h"
#include "testing/simple_stereogram.h"

namespace {

TEST(RevealDepth, DefaultRangeIsWhatTheDefaultUsageMakes) {
  struct Case {
    int32_t strip;
    int32_t range;
  } cases[] = {
      {68, 17},                   // 24 % of 68 is 16.32: 16, and one for a stretched height range
      {136, 33},                  // /Double: 32.64
      {10, 3},   {3, 1}, {2, 1},  // never the whole strip
  };
  for (const Case& c : cases) EXPECT_EQ(defaultDepthRange(c.strip), c.range) << c.strip;
}

TEST(RevealDepth, SameResultOnOneThreadAndOnMany) {
  const Image picture = simpleStereogram(
      320, 97, 60,
      [](int32_t x, int32_t y) {
        return (x - 160) * (x - 160) + (y - 48) * (y - 48) < 2500 ? 10 : 0;
      },
      5);
  RevealSettings settings;
  settings.strip = 60;
  settings.depthRange = 15;
  settings.threads = 1;
  const RevealedDepth one = revealDepth(picture, settings);
  settings.threads = 6;
  const RevealedDepth many = revealDepth(picture, settings);
  EXPECT_EQ(one.codes, many.codes);
  EXPECT_EQ(one.unknownCount, many.unknownCount);
  int64_t unknown = 0;
  for (size_t i = 0; i < 320 * 97; ++i) unknown += distanceAt(many, i) == kUnknownDistance ? 1 : 0;
  EXPECT_EQ(many.unknownCount, unknown);
  // The disc stands 10 pixels out of the background.
  EXPECT_EQ(distanceAt(many, 48 * 320 + 170), 2 * 50);
  EXPECT_EQ(distanceAt(many, 48 * 320 + 300), 2 * 60);
}

// Each distance is held as the depth it stands for, in one byte up to a depth range of 127
// pixels and in two above: every distance the range can give comes back.
TEST(RevealDepth, HoldsEveryDistanceOfTheRange) {
  for (const int32_t range : {1, 127, 128, 16382}) {
    // Strip range + 1: distances of 2 to 2 x (range + 1) half pixels, and an unknown pixel.
    const int32_t values = 2 * range + 1;
    RevealedDepth revealed = makeRevealedDepth(values + 1, 1, range + 1, range);
    EXPECT_EQ(revealed.codeBytes, range <= 127 ? 1u : 2u) << range;
    auto distanceOf = [&](int32_t i) { return i < values ? 2 + i : kUnknownDistance; };
    for (int32_t i = 0; i <= values; ++i)
      setDistanceAt(revealed, static_cast<size_t>(i), distanceOf(i));
    for (int32_t i = 0; i <= values; ++i) {
      ASSERT_EQ(distanceAt(revealed, static_cast<size_t>(i)), distanceOf(i)) << range << " " << i;
    }
  }
}

// The threads' scratch fits the budget: every sum kept where that fits enough threads, fewer sums
// where it does not, fewer threads where even those do not, one thread at the least.
TEST(RevealDepth, SearchPlanKeepsTheScratchWithinTheBudget) {
  struct Case {
    int32_t strip;
    int32_t depthRange;
    int32_t width;
    int32_t height;
    bool keepEverySum;
  } cases[] = {
      {68, 17, 388, 248, true},     // the dome
      {68, 17, 8068, 6200, true},   // 8000 x 6000, the default depth range
      {68, 67, 8068, 6200, false},  // the deepest range of that strip
      {2000, 481, 6000, 3100, false},
      {16383, 16382, 40000, 3, false},  // one row's scratch is more than the budget
  };
  for (const Case& c : cases) {
    RevealSettings settings;
    settings.strip = c.strip;
    settings.depthRange = c.depthRange;
    settings.threads = 8;
    const SearchPlan plan = planSearch(settings, c.width, c.height);
    EXPECT_EQ(plan.keepEverySum, c.keepEverySum) << c.strip << " " << c.depthRange;
    EXPECT_GE(plan.threads, 1);
    EXPECT_LE(plan.threads, std::min(8, c.height));
    const uint64_t each = matchScratchBytes(matchRangeFor(c.strip, c.depthRange), c.width, c.height,
                                            plan.keepEverySum);
    if (plan.threads > 1) {
      EXPECT_LE(plan.threads * each, kSearchScratchBudget) << c.strip << " " << c.depthRange;
    }
    // One thread more would not have fitted.
    if (plan.threads < std::min(8, c.height)) {
      EXPECT_GT((plan.threads + 1) * each, kSearchScratchBudget) << c.strip << " " << c.depthRange;
    }
  }
}

RevealedDepth revealedOf(const std::vector<int32_t>& distances) {
  RevealedDepth revealed = makeRevealedDepth(static_cast<int32_t>(distances.size()), 1, 10, 3);
  for (size_t i = 0; i < distances.size(); ++i) setDistanceAt(revealed, i, distances[i]);
  return revealed;
}

TEST(RevealDepth, DepthMapScalesTheNearestToWhite) {
  // In half pixels: the background (10 pixels), depths of 2, 2.5 and 1 pixel, and an unknown.
  const RevealedDepth revealed = revealedOf({20, 16, 15, 18, kUnknownDistance});
  struct Case {
    const char* name;
    bool raw;
    int32_t unknown;
    std::vector<uint8_t> grey;
  } cases[] = {
      {"scaled", false, 0, {0, 204, 255, 102, 0}},
      {"scaled, unknown grey", false, 128, {0, 204, 255, 102, 128}},
      // Raw depths in whole pixels, a half rounded up.
      {"raw", true, 255, {0, 2, 3, 1, 255}},
  };
  for (const Case& c : cases) {
    const Image map = depthMapImage(revealed, c.raw, c.unknown);
    EXPECT_EQ(map.layout, PixelLayout::kGrey8) << c.name;
    EXPECT_EQ(map.width, 5) << c.name;
    EXPECT_EQ(map.rowBytes, 5) << c.name;
    EXPECT_EQ(map.pixels, c.grey) << c.name;
  }
}

TEST(RevealDepth, DepthMapOfAFlatPictureIsBlack) {
  const Image map = depthMapImage(revealedOf({20, 20, kUnknownDistance}), false, 7);
  EXPECT_EQ(map.pixels, (std::vector<uint8_t>{0, 0, 7}));
}

}  // namespace
