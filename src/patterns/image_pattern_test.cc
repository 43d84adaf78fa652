#include "patterns/image_pattern.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Pixel (x, y) of the test pattern images says where it came from: blue is the column's low
// byte, green and red the row (low byte, high byte). So a strip pixel names its image column
// and the fill row names its image row.
Image makePatternImage(int32_t width, int32_t height) {
  Image image;
  image.width = width;
  image.height = height;
  image.rowBytes = 3 * width;
  image.pixels.resize(static_cast<size_t>(image.rowBytes) * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* pixel = image.pixels.data() + static_cast<size_t>(y) * image.rowBytes + 3 * x;
      pixel[0] = static_cast<uint8_t>(x & 0xff);
      pixel[1] = static_cast<uint8_t>(y & 0xff);
      pixel[2] = static_cast<uint8_t>((y >> 8) & 0xff);
    }
  }
  return image;
}

// The strip of patternWidth pixels and the fill row, as wide as the image, of one picture row.
struct Fixture {
  Image image;
  ImagePatternOptions options;
  int32_t pictureRows;
  std::vector<uint8_t> strip;
  std::vector<uint8_t> fill;

  Fixture(int32_t imageWidth, int32_t imageHeight, int32_t patternWidth, int32_t heightRows)
      : image(makePatternImage(imageWidth, imageHeight)), pictureRows(heightRows) {
    options.patternWidth = patternWidth;
    // One spare pixel past each row shows writes beyond its width.
    strip.assign(3 * (static_cast<size_t>(patternWidth) + 1), 0xEE);
    fill.assign(3 * (static_cast<size_t>(imageWidth) + 1), 0xEE);
  }
  void run(int32_t row) {
    imagePatternRow(strip.data(), options.patternWidth, row, options, image, pictureRows);
    imagePatternRow(fill.data(), image.width, row, options, image, pictureRows);
  }
  int32_t stripColumn(int32_t i) const { return strip[3 * static_cast<size_t>(i)]; }
  int32_t stripRow(int32_t i) const {
    return strip[3 * static_cast<size_t>(i) + 1] + 256 * strip[3 * static_cast<size_t>(i) + 2];
  }
  int32_t fillRowRow() const { return fill[1] + 256 * fill[2]; }
  // The fill row is the image row as it is, whatever the stretching.
  bool fillIsImageRow(int32_t imageRowIndex) const {
    const uint8_t* row = imageRow(image, imageRowIndex);
    return std::vector<uint8_t>(fill.begin(), fill.end() - 3) ==
               std::vector<uint8_t>(row, row + image.rowBytes) &&
           fill.back() == 0xEE;
  }
};

TEST(ImagePattern, StretchXMapsStripPixelsToImagePixels) {
  static const struct {
    int32_t imageWidth;
    int32_t stripPixel;
    int32_t imagePixel;
    // clang-format off
  } cases[] = {
      {100, 0, 0},  {100, 1, 1},  {100, 2, 2},  {100, 3, 4},
      {100, 34, 50}, {100, 66, 97}, {100, 67, 99},
      // Narrower than the strip: pixels repeat.
      {40, 0, 0},   {40, 1, 0},   {40, 2, 1},   {40, 3, 1},
      {40, 34, 19}, {40, 66, 38}, {40, 67, 39},
  };
  // clang-format on
  for (const auto& c : cases) {
    Fixture f(c.imageWidth, 3, 68, 480);
    f.options.stretchX = true;
    f.run(0);
    EXPECT_EQ(f.stripColumn(c.stripPixel), c.imagePixel)
        << "image width " << c.imageWidth << ", strip pixel " << c.stripPixel;
    EXPECT_EQ(f.strip[3 * 68], 0xEE) << "wrote past the strip, image width " << c.imageWidth;
  }
}

TEST(ImagePattern, StretchXOnePixelStripTakesFirstImagePixel) {
  Fixture f(50, 2, 1, 10);
  f.options.stretchX = true;
  f.run(1);
  EXPECT_EQ(f.stripColumn(0), 0);
  EXPECT_EQ(f.stripRow(0), 1);
  EXPECT_EQ(f.strip[3], 0xEE);
}

TEST(ImagePattern, SelectsPatternRow) {
  static const struct {
    const char* name;
    int32_t stretchX, stretchY, stretchRatio;
    int32_t imageWidth, imageHeight, patternWidth, heightRows;
    int32_t row, patternRow;
  } cases[] = {
      {"stretch Y", 0, 1, 0, 100, 50, 68, 480, 0, 0},
      {"stretch Y", 0, 1, 0, 100, 50, 68, 480, 1, 0},
      {"stretch Y", 0, 1, 0, 100, 50, 68, 480, 10, 1},
      {"stretch Y", 0, 1, 0, 100, 50, 68, 480, 240, 24},
      {"stretch Y", 0, 1, 0, 100, 50, 68, 480, 478, 48},
      {"stretch Y", 0, 1, 0, 100, 50, 68, 480, 479, 49},
      // A picture of a single row leaves no span to divide by.
      {"stretch Y, one row", 0, 1, 0, 100, 50, 68, 1, 0, 0},
      {"ratio", 1, 0, 1, 40, 50, 68, 480, 0, 0},
      {"ratio", 1, 0, 1, 40, 50, 68, 480, 1, 0},
      {"ratio", 1, 0, 1, 40, 50, 68, 480, 2, 1},
      {"ratio", 1, 0, 1, 40, 50, 68, 480, 100, 8},
      {"ratio", 1, 0, 1, 40, 50, 68, 480, 200, 17},
      // Y wins over the ratio.
      {"Y and ratio", 1, 1, 1, 40, 50, 68, 480, 200, 20},
      {"repeat", 0, 0, 0, 100, 50, 68, 480, 49, 49},
      {"repeat", 0, 0, 0, 100, 50, 68, 480, 50, 0},
      {"repeat", 0, 0, 0, 100, 50, 68, 480, 120, 20},
      // Sizes whose products pass 2^31.
      {"stretch Y, large", 0, 1, 0, 1, 65535, 1, 50000, 30000, 39321},
      {"stretch Y, large", 0, 1, 0, 1, 65535, 1, 50000, 49999, 65534},
      {"ratio, large", 1, 0, 1, 40000, 7, 68, 65535, 65534, 38549411 % 7},
  };
  for (const auto& c : cases) {
    Fixture f(c.imageWidth, c.imageHeight, c.patternWidth, c.heightRows);
    f.options.stretchX = c.stretchX == 1;
    f.options.stretchY = c.stretchY == 1;
    f.options.stretchRatio = c.stretchRatio == 1;
    f.run(c.row);
    EXPECT_EQ(f.fillRowRow(), c.patternRow) << c.name << ", row " << c.row;
    EXPECT_TRUE(f.fillIsImageRow(c.patternRow)) << c.name << ", row " << c.row;
    EXPECT_EQ(f.stripRow(0), c.patternRow) << c.name << ", row " << c.row;
  }
}

TEST(ImagePattern, PlainCopyTakesFirstPixelsAndFillRowHoldsWholeRow) {
  Fixture f(30, 4, 20, 12);
  f.run(6);
  for (int32_t i = 0; i < 20; ++i) {
    EXPECT_EQ(f.stripColumn(i), i) << "strip pixel " << i;
    EXPECT_EQ(f.stripRow(i), 2) << "strip pixel " << i;
  }
  EXPECT_EQ(f.strip[3 * 20], 0xEE) << "wrote past the strip";
  EXPECT_TRUE(f.fillIsImageRow(2));
}

TEST(ImagePattern, StretchXWideStripDoesNotOverflow) {
  // 69999 x 65534 passes 2^31; the last strip pixel must still take the last image pixel.
  Fixture f(65535, 1, 70000, 1);
  f.options.stretchX = true;
  f.run(0);
  const auto column = [&](int32_t i) { return f.strip[3 * static_cast<size_t>(i)]; };
  EXPECT_EQ(column(69999), 65534 & 0xff);
  EXPECT_EQ(column(35000), 32767 & 0xff);
  EXPECT_EQ(f.strip[3 * 70000], 0xEE);
}

}  // namespace
