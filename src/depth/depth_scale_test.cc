#include "depth/depth_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/captured_file.h"
#include "support/height_image.h"

namespace {

struct ScaleCase {
  const char* name;
  int greyBytes;
  std::vector<int32_t> values;
  bool stretchZ;
  bool invert;
  int32_t patternUse;
  int32_t oversampleFactor;
  int32_t expectedScale;
  int32_t expectedOffset;
};

TEST(DepthScale, ScaleAndOffsetByFormatAndMode) {
  const ScaleCase cases[] = {
      // Full range of the format: depthDivisor 68 x 24 = 1632 with the defaults.
      {"8-bit full range", 1, {0, 255}, false, false, 24, 1, 15625, 7812},
      {"colour full range", 0, {0}, false, false, 24, 1, 468750, 234375},
      {"16-bit full range", 2, {0}, false, false, 24, 1, 4015, 2007},
      {"24-bit full range", 3, {0}, false, false, 24, 1, 1028015, 514007},
      {"8-bit full range, VInc", 1, {0}, false, false, 24, 2, 7812, 3906},
      {"8-bit full range, VInc and Double", 1, {0}, false, false, 24, 4, 3906, 1953},
      {"PUse:0 takes the divisor as 1", 1, {0}, false, false, 0, 1, 25500000, 12750000},
      {"a divisor above the range gives scale 1", 2, {0}, false, false, 100000, 1, 1, 0},
      // Z stretching maps the range present.
      {"8-bit 50..200", 1, {50, 125, 200}, true, false, 24, 1, 9191, 45405},
      {"8-bit 50..200 inverted is 55..205", 1, {50, 200}, true, true, 24, 1, 9191, 50405},
      {"16-bit background and 30000..60000", 2, {0, 30000, 60000}, true, false, 24, 1, 1991, 26505},
      {"16-bit inverted: 65535 becomes background",
       2,
       {65535, 5535, 35535},
       true,
       true,
       24,
       1,
       1991,
       26505},
      {"24-bit background and 1..13", 3, {0, 1, 13}, true, false, 24, 1, 1, 0},
      {"colour black and white", 0, {0x000000, 0xFFFFFF}, true, false, 24, 1, 468750, -234375},
      {"one value only: span 0", 1, {77, 77}, true, false, 24, 1, 1, 77000},
      {"16-bit background and one value", 2, {0, 500, 0}, true, false, 24, 1, 1, 500},
      {"Z with PUse:0", 1, {0, 255}, true, false, 0, 1, 25500000, -12750000},
      // Nothing counted, so no range: as for span 0 at height 0.
      {"16-bit background only", 2, {0, 0}, true, false, 24, 1, 1, 0},
      {"24-bit inverted full heights and background", 3, {16777215, 0}, true, true, 24, 1, 1, 0},
  };
  for (const ScaleCase& c : cases) {
    const Image image = heightImageOf(c.greyBytes, {c.values});
    DepthScaleOptions options;
    options.invert = c.invert;
    options.patternUse = c.patternUse;
    options.oversampleFactor = c.oversampleFactor;
    options.stretchZ = c.stretchZ;
    CapturedFile out;
    const DepthMapping mapping = scaleDepthRange(image, options, out.file());
    const std::string printed = out.text();
    EXPECT_EQ(mapping.scale, c.expectedScale) << c.name;
    EXPECT_EQ(mapping.offset, c.expectedOffset) << c.name;
    EXPECT_EQ(mapping.layout, image.layout) << c.name;
    EXPECT_EQ(mapping.invert, c.invert) << c.name;
    const std::string expectedText =
        c.stretchZ ? "Scaling height (Z) information...\r" + std::string(67, ' ') + "\r" : "";
    EXPECT_EQ(printed, expectedText) << c.name;
  }
}

TEST(DepthScale, ScansEveryRowAndPixel) {
  // Extremes in the last pixel of the last row and the first of the first must both count.
  const Image image = heightImageOf(1, {{90, 100, 100}, {100, 100, 240}});
  DepthScaleOptions options;
  options.stretchZ = true;
  CapturedFile out;
  const DepthMapping mapping = scaleDepthRange(image, options, out.file());
  EXPECT_EQ(mapping.scale, 150 * 100000 / 1632);
  EXPECT_EQ(mapping.offset, 90000 - 9191 / 2);
}

TEST(DepthScale, HeightValueByFormat) {
  const struct {
    int32_t greyBytes;
    std::vector<uint8_t> bytes;
    bool invert;
    int32_t expected;
  } cases[] = {
      {1, {200}, false, 200},
      {1, {200}, true, 55},
      {2, {0x34, 0x12}, false, 0x1234},
      {2, {0x34, 0x12}, true, 65535 - 0x1234},
      {2, {0, 0}, true, 0},  // the background is never reversed
      {3, {0x56, 0x34, 0x12}, false, 0x123456},
      {3, {0xFF, 0xFF, 0xFF}, true, 0},
      {3, {0, 0, 0}, true, 0},
      {0, {255, 255, 255}, false, 7650},
      {0, {0, 255, 0}, false, 17 * 255},  // green weighs 17
      {0, {10, 20, 30}, true, 7650 - (4 * 10 + 17 * 20 + 9 * 30)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(heightValue(c.bytes.data(), c.greyBytes, c.invert), c.expected)
        << "greyBytes " << c.greyBytes << " invert " << c.invert << " first byte "
        << int{c.bytes[0]};
  }
}

}  // namespace
