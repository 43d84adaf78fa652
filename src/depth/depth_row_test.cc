#include "depth/depth_row.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "depth/depth_scale.h"
#include "testing/height_image.h"

namespace {

DepthMapping mappingOf(const Image& image, bool invert, int32_t scale, int32_t offset) {
  DepthMapping mapping;
  mapping.layout = image.layout;
  mapping.invert = invert;
  mapping.scale = scale;
  mapping.offset = offset;
  return mapping;
}

// Converts one row into storage with room to spare, filled with a marker value beforehand, and
// checks that nothing past the row's values was written.
std::vector<DepthValue> convertRow(const Image& image, const DepthMapping& mapping, int32_t row) {
  std::vector<DepthValue> depthRow(static_cast<size_t>(image.width) + 4, 0x5555);
  convertDepthRow(mapping, imageRow(image, row), image.width, depthRow.data());
  for (size_t i = static_cast<size_t>(image.width); i < depthRow.size(); ++i) {
    EXPECT_EQ(depthRow[i], 0x5555) << "past the row at " << i;
  }
  depthRow.resize(static_cast<size_t>(image.width));
  return depthRow;
}

struct RowCase {
  const char* name;
  int greyBytes;
  std::vector<int32_t> values;
  bool invert;
  int32_t depthScale;
  int32_t depthOffset;
  std::vector<DepthValue> expected;
};

TEST(DepthRow, ConvertsEachFormat) {
  const RowCase cases[] = {
      // The full-range scales of the default settings.
      {"8-bit", 1, {255, 128, 8, 0}, false, 15625, 7812, {15, 7, 0, 0}},
      {"8-bit inverted", 1, {0, 255, 128}, true, 15625, 7812, {15, 0, 7}},
      {"colour white, black, green, red, blue",
       0,
       {0xFFFFFF, 0x000000, 0x00FF00, 0xFF0000, 0x0000FF},
       false,
       468750,
       234375,
       {15, 0, 8, 4, 1}},
      {"colour inverted", 0, {0xFFFFFF, 0x000000, 0x00FF00}, true, 468750, 234375, {0, 15, 6}},
      {"16-bit", 2, {0, 32768, 65535}, false, 4015, 2007, {0, 7, 15}},
      {"16-bit inverted keeps the background at 0",
       2,
       {0, 32768, 65535},
       true,
       4015,
       2007,
       {0, 7, 0}},
      {"24-bit", 3, {0, 8388608, 16777215}, false, 1028015, 514007, {0, 7, 15}},
      {"24-bit inverted", 3, {0, 16777215, 1}, true, 1028015, 514007, {0, 0, 15}},
      // Z-stretched scales (offsets below the background).
      {"16-bit stretched", 2, {0, 30000, 60000}, false, 1991, 26505, {0, 1, 16}},
      {"8-bit stretched", 1, {50, 125, 200}, false, 9191, 45405, {0, 8, 16}},
      // Negative quotients are stored as 0.
      {"16-bit below the offset", 2, {1, 26505, 26504}, false, 1991, 26505, {0, 0, 0}},
      {"16-bit inverted 65535 under stretching", 2, {65535, 35535}, true, 1991, 26505, {0, 1}},
      {"24-bit inverted 16777215 under stretching", 3, {16777215}, true, 5, 100, {0}},
      {"8-bit with a negative scale", 1, {255, 0}, false, -15625, -7812, {0, 0}},
      // Quotients beyond 16 bits are kept whole: a strip can be up to 65535 pixels wide.
      {"16-bit quotient 75535", 2, {65535}, false, 1, -10000, {75535}},
      {"16-bit quotient 40000", 2, {40000}, false, 1, 0, {40000}},
      {"8-bit white over the scale 7", 1, {255, 230}, false, 7, 3, {36428, 32856}},
      {"24-bit white over the scale 1", 3, {16777215}, false, 1, 0, {16777215}},
  };
  for (const RowCase& c : cases) {
    const Image image = heightImageOf(c.greyBytes, {c.values});
    EXPECT_EQ(convertRow(image, mappingOf(image, c.invert, c.depthScale, c.depthOffset), 0),
              c.expected)
        << c.name;
  }
}

TEST(DepthRow, NegativeDepthsFromStretchingAndInvertBecomeZero) {
  // 16-bit, Z stretching and /Inv: a raw 65535 is left out of the range as background after
  // inversion, yet converts from the inverted value 0, which lies below the offset.
  for (const int greyBytes : {2, 3}) {
    const int32_t top = greyBytes == 2 ? 65535 : 16777215;
    const Image image = heightImageOf(greyBytes, {{top, top - 30000, top - 60000, 0}});
    DepthScaleOptions options;
    options.invert = true;
    options.stretchZ = true;
    const DepthMapping mapping = scaleDepthRange(image, options);
    ASSERT_GE(mapping.offset, mapping.scale) << "greyBytes " << greyBytes;
    EXPECT_EQ(convertRow(image, mapping, 0), (std::vector<DepthValue>{0, 1, 16, 0}))
        << "greyBytes " << greyBytes;
  }
}

// With Z stretching and /Inv a 16- or 24-bit picture may hold nothing but the background and raw
// full heights, which the scan leaves out alike: with no height counted, there is no range, and
// every depth is 0, as for a picture of one height. /Inv must not raise the full heights.
TEST(DepthRow, StretchingAPictureWithNoHeightCountedGivesDepthZero) {
  for (const int greyBytes : {2, 3}) {
    const int32_t top = greyBytes == 2 ? 65535 : 16777215;
    for (const bool invert : {false, true}) {
      const Image image = heightImageOf(greyBytes, {{top, 0, top}, {0, 0, top}});
      DepthScaleOptions options;
      options.invert = invert;
      options.stretchZ = true;
      const DepthMapping mapping = scaleDepthRange(image, options);
      EXPECT_EQ(mapping.scale, 1) << "greyBytes " << greyBytes << " invert " << invert;
      for (int32_t row = 0; row < 2; ++row) {
        EXPECT_EQ(convertRow(image, mapping, row), (std::vector<DepthValue>{0, 0, 0}))
            << "greyBytes " << greyBytes << " invert " << invert << " row " << row;
      }
    }
  }
}

TEST(DepthRow, EveryPixelOfAFullRowFollowsTheFormula) {
  // Every value distinct, so that a pixel read at the wrong place shows.
  for (const int greyBytes : {1, 2, 3, 0}) {
    std::vector<int32_t> values;
    for (int32_t i = 0; i < 256; ++i) {
      values.push_back(greyBytes == 0
                           ? (i << 16) | ((255 - i) << 8) | (i / 2)
                           : (greyBytes == 1 ? i : i * 251 + (greyBytes == 3 ? i << 16 : 0)));
    }
    const Image image = heightImageOf(greyBytes, {values});
    const int64_t scale = greyBytes == 2 ? 7 : 1000;
    const std::vector<DepthValue> depthRow =
        convertRow(image, mappingOf(image, false, static_cast<int32_t>(scale), 3), 0);
    for (int32_t i = 0; i < image.width; ++i) {
      const uint8_t* p =
          image.pixels.data() + static_cast<size_t>(i) * (greyBytes == 0 ? 3 : greyBytes);
      const int64_t h = heightValue(p, greyBytes, false);
      const int64_t scaled = (greyBytes == 0 || greyBytes == 1) ? h * 1000 : h;
      const int64_t expected = h == 0 && greyBytes >= 2 ? 0 : (scaled - 3) / scale;
      ASSERT_EQ(depthRow[static_cast<size_t>(i)], std::max<int64_t>(0, expected))
          << "greyBytes " << greyBytes << " pixel " << i;
    }
  }
}

TEST(DepthRow, TakesTheRequestedRow) {
  const Image image = heightImageOf(1, {{0, 0}, {255, 128}, {8, 255}});
  const DepthMapping mapping = mappingOf(image, false, 15625, 7812);
  EXPECT_EQ(convertRow(image, mapping, 1), (std::vector<DepthValue>{15, 7}));
  EXPECT_EQ(convertRow(image, mapping, 2), (std::vector<DepthValue>{0, 15}));
}

}  // namespace
