#include "depth/depth_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/height_image.h"

namespace {

struct ScaleCase {
  const char* name;
  int16_t greyBytes;
  std::vector<int32_t> values;
  int32_t stretchZ;
  int32_t invert;
  int32_t patternUse;
  int32_t virtualIncrease;
  int32_t doubleRes;
  int32_t expectedScale;
  int32_t expectedOffset;
};

TEST(DepthScale, ScaleAndOffsetByFormatAndMode) {
  const ScaleCase cases[] = {
      // Full range of the format: depthDivisor 68 x 24 = 1632 with the defaults.
      {"8-bit full range", 1, {0, 255}, 0, 0, 24, 0, 0, 15625, 7812},
      {"colour full range", 0, {0}, 0, 0, 24, 0, 0, 468750, 234375},
      {"16-bit full range", 2, {0}, 0, 0, 24, 0, 0, 4015, 2007},
      {"24-bit full range", 3, {0}, 0, 0, 24, 0, 0, 1028015, 514007},
      {"8-bit full range, VInc", 1, {0}, 0, 0, 24, 1, 0, 7812, 3906},
      {"8-bit full range, VInc and Double", 1, {0}, 0, 0, 24, 1, 1, 3906, 1953},
      {"PUse:0 takes the divisor as 1", 1, {0}, 0, 0, 0, 0, 0, 25500000, 12750000},
      {"a divisor above the range gives scale 1", 2, {0}, 0, 0, 100000, 0, 0, 1, 0},
      // Z stretching maps the range present.
      {"8-bit 50..200", 1, {50, 125, 200}, 1, 0, 24, 0, 0, 9191, 45405},
      {"8-bit 50..200 inverted is 55..205", 1, {50, 200}, 1, 1, 24, 0, 0, 9191, 50405},
      {"16-bit background and 30000..60000", 2, {0, 30000, 60000}, 1, 0, 24, 0, 0, 1991, 26505},
      {"16-bit inverted: 65535 becomes background",
       2,
       {65535, 5535, 35535},
       1,
       1,
       24,
       0,
       0,
       1991,
       26505},
      {"24-bit background and 1..13", 3, {0, 1, 13}, 1, 0, 24, 0, 0, 1, 0},
      {"colour black and white", 0, {0x000000, 0xFFFFFF}, 1, 0, 24, 0, 0, 468750, -234375},
      {"one value only: span 0", 1, {77, 77}, 1, 0, 24, 0, 0, 1, 77000},
      {"16-bit background and one value", 2, {0, 500, 0}, 1, 0, 24, 0, 0, 1, 500},
      {"Z with PUse:0", 1, {0, 255}, 1, 0, 0, 0, 0, 25500000, -12750000},
      // Nothing counted, so no range: as for span 0 at height 0.
      {"16-bit background only", 2, {0, 0}, 1, 0, 24, 0, 0, 1, 0},
      {"24-bit inverted full heights and background", 3, {16777215, 0}, 1, 1, 24, 0, 0, 1, 0},
  };
  for (const ScaleCase& c : cases) {
    TgaImage image = heightImageOf(c.greyBytes, {c.values});
    RunSettings settings;
    settings.invert = c.invert;
    settings.patternUse = c.patternUse;
    settings.virtualIncrease = c.virtualIncrease;
    settings.doubleRes = c.doubleRes;
    testing::internal::CaptureStdout();
    scaleDepthRange(image, c.stretchZ, settings);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(image.depthScale, c.expectedScale) << c.name;
    EXPECT_EQ(image.depthOffset, c.expectedOffset) << c.name;
    const std::string expectedText =
        c.stretchZ == 1 ? "Scaling height (Z) information...\r" + std::string(67, ' ') + "\r" : "";
    EXPECT_EQ(printed, expectedText) << c.name;
  }
}

TEST(DepthScale, ScansEveryRowAndPixel) {
  // Extremes in the last pixel of the last row and the first of the first must both count.
  TgaImage image = heightImageOf(1, {{90, 100, 100}, {100, 100, 240}});
  RunSettings settings;
  testing::internal::CaptureStdout();
  scaleDepthRange(image, 1, settings);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(image.depthScale, 150 * 100000 / 1632);
  EXPECT_EQ(image.depthOffset, 90000 - 9191 / 2);
}

TEST(DepthScale, HeightValueByFormat) {
  const struct {
    int32_t greyBytes;
    std::vector<uint8_t> bytes;
    int32_t invert;
    int32_t expected;
  } cases[] = {
      {1, {200}, 0, 200},
      {1, {200}, 1, 55},
      {2, {0x34, 0x12}, 0, 0x1234},
      {2, {0x34, 0x12}, 1, 65535 - 0x1234},
      {2, {0, 0}, 1, 0},  // the background is never reversed
      {3, {0x56, 0x34, 0x12}, 0, 0x123456},
      {3, {0xFF, 0xFF, 0xFF}, 1, 0},
      {3, {0, 0, 0}, 1, 0},
      {0, {255, 255, 255}, 0, 7650},
      {0, {0, 255, 0}, 0, 17 * 255},  // green weighs 17
      {0, {10, 20, 30}, 1, 7650 - (4 * 10 + 17 * 20 + 9 * 30)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(heightValue(c.bytes.data(), c.greyBytes, c.invert), c.expected)
        << "greyBytes " << c.greyBytes << " invert " << c.invert << " first byte "
        << int{c.bytes[0]};
  }
}

}  // namespace
