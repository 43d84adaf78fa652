#include "reveal/reveal_depth.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(one.distances, many.distances);
  EXPECT_EQ(one.unknownCount, many.unknownCount);
  int64_t unknown = 0;
  for (int16_t d : many.distances) unknown += d == kUnknownDistance ? 1 : 0;
  EXPECT_EQ(many.unknownCount, unknown);
  // The disc stands 10 pixels out of the background.
  EXPECT_EQ(many.distances[48 * 320 + 170], 2 * 50);
  EXPECT_EQ(many.distances[48 * 320 + 300], 2 * 60);
}

RevealedDepth revealedOf(std::vector<int16_t> distances) {
  RevealedDepth revealed;
  revealed.width = static_cast<int32_t>(distances.size());
  revealed.height = 1;
  revealed.strip = 10;
  revealed.depthRange = 3;
  revealed.distances = std::move(distances);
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
