#include "depth/depth_row.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "depth/depth_scale.h"
#include "support/height_image.h"

namespace {

// More room than the row's values, filled with a marker value beforehand.
std::vector<int16_t> depthStorage(const TgaImage& image) {
  return std::vector<int16_t>(static_cast<size_t>(image.rowBytes + 2 * image.width) / 2 + 1,
                              0x5555);
}

std::vector<int16_t> convertRow(const TgaImage& image, int32_t row, int32_t invert) {
  std::vector<int16_t> depthRow = depthStorage(image);
  convertDepthRow(image, depthRow.data(), row, invert);
  depthRow.resize(static_cast<size_t>(image.width));
  return depthRow;
}

struct RowCase {
  const char* name;
  int16_t greyBytes;
  std::vector<int32_t> values;
  int32_t invert;
  int32_t depthScale;
  int32_t depthOffset;
  std::vector<int16_t> expected;
};

TEST(DepthRow, ConvertsEachFormat) {
  const RowCase cases[] = {
      // The full-range scales of the default settings.
      {"8-bit", 1, {255, 128, 8, 0}, 0, 15625, 7812, {15, 7, 0, 0}},
      {"8-bit inverted", 1, {0, 255, 128}, 1, 15625, 7812, {15, 0, 7}},
      {"colour white, black, green, red, blue",
       0,
       {0xFFFFFF, 0x000000, 0x00FF00, 0xFF0000, 0x0000FF},
       0,
       468750,
       234375,
       {15, 0, 8, 4, 1}},
      {"colour inverted", 0, {0xFFFFFF, 0x000000, 0x00FF00}, 1, 468750, 234375, {0, 15, 6}},
      {"16-bit", 2, {0, 32768, 65535}, 0, 4015, 2007, {0, 7, 15}},
      {"16-bit inverted keeps the background at 0", 2, {0, 32768, 65535}, 1, 4015, 2007, {0, 7, 0}},
      {"24-bit", 3, {0, 8388608, 16777215}, 0, 1028015, 514007, {0, 7, 15}},
      {"24-bit inverted", 3, {0, 16777215, 1}, 1, 1028015, 514007, {0, 0, 15}},
      // Z-stretched scales (offsets below the background).
      {"16-bit stretched", 2, {0, 30000, 60000}, 0, 1991, 26505, {0, 1, 16}},
      {"8-bit stretched", 1, {50, 125, 200}, 0, 9191, 45405, {0, 8, 16}},
      // Negative quotients are stored as 0.
      {"16-bit below the offset", 2, {1, 26505, 26504}, 0, 1991, 26505, {0, 0, 0}},
      {"16-bit inverted 65535 under stretching", 2, {65535, 35535}, 1, 1991, 26505, {0, 1}},
      {"24-bit inverted 16777215 under stretching", 3, {16777215}, 1, 5, 100, {0}},
      {"8-bit with a negative scale", 1, {255, 0}, 0, -15625, -7812, {0, 0}},
      // A quotient beyond 16 bits keeps its low 16 bits; should they read as negative, 0.
      {"16-bit quotient 75535", 2, {65535}, 0, 1, -10000, {9999}},
      {"16-bit quotient 40000", 2, {40000}, 0, 1, 0, {0}},
  };
  for (const RowCase& c : cases) {
    const TgaImage image = [&] {
      TgaImage built = heightImageOf(c.greyBytes, {c.values});
      built.depthScale = c.depthScale;
      built.depthOffset = c.depthOffset;
      return built;
    }();
    EXPECT_EQ(convertRow(image, 0, c.invert), c.expected) << c.name;
  }
}

TEST(DepthRow, NegativeDepthsFromStretchingAndInvertBecomeZero) {
  // 16-bit, Z stretching and /Inv: a raw 65535 is left out of the range as background after
  // inversion, yet converts from the inverted value 0, which lies below the offset.
  for (const int16_t greyBytes : {int16_t{2}, int16_t{3}}) {
    const int32_t top = greyBytes == 2 ? 65535 : 16777215;
    TgaImage image = heightImageOf(greyBytes, {{top, top - 30000, top - 60000, 0}});
    RunSettings settings;
    settings.invert = 1;
    testing::internal::CaptureStdout();
    scaleDepthRange(image, 1, settings);
    testing::internal::GetCapturedStdout();
    ASSERT_GE(image.depthOffset, image.depthScale) << "greyBytes " << greyBytes;
    EXPECT_EQ(convertRow(image, 0, 1), (std::vector<int16_t>{0, 1, 16, 0}))
        << "greyBytes " << greyBytes;
  }
}

// With Z stretching and /Inv a 16- or 24-bit picture may hold nothing but the background and raw
// full heights, which the scan leaves out alike: with no height counted, there is no range, and
// every depth is 0, as for a picture of one height. /Inv must not raise the full heights.
TEST(DepthRow, StretchingAPictureWithNoHeightCountedGivesDepthZero) {
  for (const int16_t greyBytes : {int16_t{2}, int16_t{3}}) {
    const int32_t top = greyBytes == 2 ? 65535 : 16777215;
    for (const int32_t invert : {0, 1}) {
      TgaImage image = heightImageOf(greyBytes, {{top, 0, top}, {0, 0, top}});
      RunSettings settings;
      settings.invert = invert;
      testing::internal::CaptureStdout();
      scaleDepthRange(image, 1, settings);
      testing::internal::GetCapturedStdout();
      EXPECT_EQ(image.depthScale, 1) << "greyBytes " << greyBytes << " invert " << invert;
      for (int32_t row = 0; row < 2; ++row) {
        EXPECT_EQ(convertRow(image, row, invert), (std::vector<int16_t>{0, 0, 0}))
            << "greyBytes " << greyBytes << " invert " << invert << " row " << row;
      }
    }
  }
}

TEST(DepthRow, FullWidthRowsConvertInPlaceWithoutReadingOverwrittenBytes) {
  // Every value distinct, and the storage no larger than the row's values need: a conversion in
  // the wrong direction would read bytes that earlier values already replaced.
  for (const int16_t greyBytes : {int16_t{1}, int16_t{2}, int16_t{3}, int16_t{0}}) {
    std::vector<int32_t> values;
    for (int32_t i = 0; i < 256; ++i) {
      values.push_back(greyBytes == 0
                           ? (i << 16) | ((255 - i) << 8) | (i / 2)
                           : (greyBytes == 1 ? i : i * 251 + (greyBytes == 3 ? i << 16 : 0)));
    }
    TgaImage image = heightImageOf(greyBytes, {values});
    // A scale that keeps every quotient of the format within 16 bits.
    const int64_t scale = greyBytes == 2 ? 7 : 1000;
    image.depthScale = static_cast<int32_t>(scale);
    image.depthOffset = 3;
    const size_t values16 = std::max<size_t>(static_cast<size_t>(image.width),
                                             (static_cast<size_t>(image.rowBytes) + 1) / 2);
    std::vector<int16_t> depthRow(values16);
    convertDepthRow(image, depthRow.data(), 0, 0);
    for (int32_t i = 0; i < image.width; ++i) {
      const uint8_t* p =
          image.pixels.data() + static_cast<size_t>(i) * (greyBytes == 0 ? 3 : greyBytes);
      const int64_t h = heightValue(p, greyBytes, 0);
      const int64_t scaled = (greyBytes == 0 || greyBytes == 1) ? h * 1000 : h;
      const int64_t expected = h == 0 && greyBytes >= 2 ? 0 : (scaled - 3) / scale;
      ASSERT_EQ(depthRow[static_cast<size_t>(i)],
                static_cast<int16_t>(std::max<int64_t>(0, expected)))
          << "greyBytes " << greyBytes << " pixel " << i;
    }
  }
}

TEST(DepthRow, TakesTheRequestedRow) {
  TgaImage image = heightImageOf(1, {{0, 0}, {255, 128}, {8, 255}});
  image.depthScale = 15625;
  image.depthOffset = 7812;
  EXPECT_EQ(convertRow(image, 1, 0), (std::vector<int16_t>{15, 7}));
  EXPECT_EQ(convertRow(image, 2, 0), (std::vector<int16_t>{0, 15}));
}

}  // namespace
