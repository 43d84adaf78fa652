#include "formats/float_heights.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The 16-bit grey of a one-row map, scanned and mapped.
std::vector<int> greyOf(const std::vector<float>& row, const FloatDepthOptions& options = {}) {
  FloatHeights heights(options);
  const auto width = static_cast<int32_t>(row.size());
  heights.scanRow(row.data(), width);
  std::vector<uint8_t> grey(2 * row.size());
  heights.toGrey16(row.data(), width, grey.data());
  std::vector<int> values;
  for (size_t i = 0; i < row.size(); ++i) values.push_back(grey[2 * i] | grey[2 * i + 1] << 8);
  return values;
}

FloatDepthOptions distance() {
  FloatDepthOptions options;
  options.distance = true;
  return options;
}

FloatDepthOptions farAt(double far, bool asDistance) {
  FloatDepthOptions options;
  options.distance = asDistance;
  options.hasFar = true;
  options.far = far;
  return options;
}

TEST(FloatHeights, SpreadsTheHeightsFoundOverOneTo65535) {
  // A ramp whose steps divide 65534 maps without rounding: 1, 302, ... 65535.
  std::vector<float> ramp;
  std::vector<int> expected;
  for (int k = 0; k <= 217; ++k) {
    ramp.push_back(0.25f + static_cast<float>(k) * 0.5f);
    expected.push_back(1 + k * 302);
  }
  EXPECT_EQ(greyOf(ramp), expected);
  // As distances the nearest is the smallest value: the same ramp inverted.
  std::vector<int> inverted(expected.rbegin(), expected.rend());
  EXPECT_EQ(greyOf(ramp, distance()), inverted);
  // Rounded to the nearest step; negative values are heights like any other.
  EXPECT_EQ(greyOf({-2.0f, -1.0f, 1.0f, 0.5f, -1.999f}),
            (std::vector<int>{1, 21846, 65535, 54613, 23}));
}

TEST(FloatHeights, ValuesThatAreNotFiniteOrLieBeyondTheFarValueAreNoHeight) {
  EXPECT_EQ(greyOf({kNaN, 2.0f, kInf, 4.0f, -kInf}), (std::vector<int>{0, 1, 0, 65535, 0}));
  EXPECT_EQ(greyOf({kNaN, 2.0f, kInf, 4.0f, -kInf}, distance()),
            (std::vector<int>{0, 65535, 0, 1, 0}));
  // A distance beyond the far value is farther; a height beyond it is lower. The far value
  // itself is a height.
  EXPECT_EQ(greyOf({1.0f, 5.0f, 9.0f, 12.0f}, farAt(9.0, true)),
            (std::vector<int>{65535, 32768, 1, 0}));
  EXPECT_EQ(greyOf({1.0f, 5.0f, 9.0f, 12.0f}, farAt(5.0, false)),
            (std::vector<int>{0, 1, 37449, 65535}));
  const FloatHeights heights(farAt(5.0, false));
  EXPECT_TRUE(heights.isHeight(5.0f));
  EXPECT_FALSE(heights.isHeight(4.5f));
  EXPECT_FALSE(heights.isHeight(kNaN));
}

TEST(FloatHeights, AConstantMapIsNearestWhereverItHasAHeight) {
  EXPECT_EQ(greyOf({3.0f, 3.0f, 3.0f}), (std::vector<int>{65535, 65535, 65535}));
  EXPECT_EQ(greyOf({3.0f, kInf, 3.0f}, distance()), (std::vector<int>{65535, 0, 65535}));
  // A map with no height at all is all background.
  EXPECT_EQ(greyOf({kNaN, kInf}), (std::vector<int>{0, 0}));
  EXPECT_EQ(greyOf({1.0f, 2.0f}, farAt(10.0, false)), (std::vector<int>{0, 0}));
}

TEST(FloatHeights, TheWidestRangeOfFloatsMapsWithoutOverflow) {
  EXPECT_EQ(greyOf({-FLT_MAX, 0.0f, FLT_MAX}), (std::vector<int>{1, 32768, 65535}));
  EXPECT_EQ(greyOf({FLT_MIN, 0.0f, -FLT_MIN}), (std::vector<int>{65535, 32768, 1}));
}

TEST(FloatHeights, TheRangeIsTakenOverEveryRowScanned) {
  FloatHeights heights;
  const float first[] = {10.0f, 20.0f};
  const float second[] = {0.0f, 5.0f};
  heights.scanRow(first, 2);
  heights.scanRow(second, 2);
  uint8_t grey[4];
  heights.toGrey16(first, 2, grey);
  EXPECT_EQ(grey[0] | grey[1] << 8, 32768);
  EXPECT_EQ(grey[2] | grey[3] << 8, 65535);
}

}  // namespace
