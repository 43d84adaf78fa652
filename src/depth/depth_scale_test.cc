/*
 * Checks how a height image is turned into the scale and offset of a depth mapping, first from the
 * pixel format alone and then from a scan of the heights present. Most tests build a small
 * picture, fix the mapping and compare it with numbers written out in a table. The plane counts
 * are also checked against a converted row, so the mapping, the conversion and the count must
 * agree. The scan is run over rows from a file too, where it has to match the scan of the same
 * picture in memory and leave the source at its top row. A source that fails part way shows that
 * the scan passes the row's failure on.
 */
#include "depth/depth_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "depth/depth_row.h"
#include "formats/image_file.h"
#include "testing/height_image.h"
#include "testing/run_program.h"
#include "testing/status_text.h"
#include "testing/tga_builder.h"

namespace {

struct ScaleCase {
  const char* name;
  // Stored bytes of a grey pixel, 1 to 3, or 0 for colour.
  int greyBytes;
  std::vector<int32_t> values;
  bool stretchZ;
  bool invert;
  int32_t patternUse;
  int32_t oversampleFactor;
  // Integer quotient of range and divisor, fraction dropped: 25500000 / 1632 gives 15625. A
  // quotient of 0 is raised to 1.
  int32_t expectedScale;
  // Half the scale for the full range. With stretching it is the scaled bottom of the range minus
  // half the scale, so it can be negative: black and white in colour give 0 - 468750 / 2 =
  // -234375.
  int32_t expectedOffset;
};

// Two stretched rows traced: 8-bit 50..200 has span 150, so the scale is 150 x 100000 / 1632 =
// 9191 and the offset 50 x 1000 - 4595 = 45405. In 16-bit 30000..60000 the background lowers the
// bottom by 30000 / 12 to 27500, so the scale is 32500 x 100 / 1632 = 1991 and the offset 27500 -
// 995 = 26505.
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
    // The extra braces make the values the one row of the picture.
    const Image image = heightImageOf(c.greyBytes, {c.values});
    DepthScaleOptions options;
    options.invert = c.invert;
    options.patternUse = c.patternUse;
    options.oversampleFactor = c.oversampleFactor;
    options.stretchZ = c.stretchZ;
    const DepthMapping mapping = scaleDepthRange(image, options);
    EXPECT_EQ(mapping.scale, c.expectedScale) << c.name;
    EXPECT_EQ(mapping.offset, c.expectedOffset) << c.name;
    EXPECT_EQ(mapping.layout, image.layout) << c.name;
    EXPECT_EQ(mapping.invert, c.invert) << c.name;
    // Only the scan reads the picture, which the program shows with a progress text.
    EXPECT_EQ(scansHeightRange(options), c.stretchZ) << c.name;
  }
}

// The planes counted without a picture are those a picture holding the lowest and the highest
// heights shows: every depth from 0 to the highest height's.
TEST(DepthScale, CountsTheDepthPlanesAPictureShows) {
  const struct {
    const char* name;
    int greyBytes;
    std::vector<int32_t> values;  // the lowest and the highest height the layout can hold
    bool stretchZ;
    int32_t patternWidth;
    int32_t patternUse;
    int32_t oversampleFactor;
    // One more than the deepest value, since depth 0 counts as a plane. With Z the default divisor
    // gives (1632 + 50) / 100 = 16, hence 17.
    int32_t planes;
  } cases[] = {
      {"8-bit, the defaults", 1, {0, 255}, false, 68, 24, 1, 16},
      {"8-bit, Z", 1, {0, 255}, true, 68, 24, 1, 17},
      {"8-bit, VInc", 1, {0, 255}, false, 68, 24, 2, 33},
      {"16-bit, Z", 2, {1, 65535}, true, 68, 24, 1, 17},
      {"24-bit", 3, {0, 16777215}, false, 68, 24, 1, 16},
      {"colour", 0, {0x000000, 0xFFFFFF}, false, 68, 24, 1, 16},
      {"96 dpi", 1, {0, 255}, false, 119, 24, 1, 29},
      {"300 dpi, VInc", 1, {0, 255}, false, 372, 24, 2, 179},
      {"no depth", 1, {0, 255}, false, 68, 0, 1, 1},
  };
  for (const auto& c : cases) {
    const Image image = heightImageOf(c.greyBytes, {c.values});
    DepthScaleOptions options;
    options.patternWidth = c.patternWidth;
    options.patternUse = c.patternUse;
    options.oversampleFactor = c.oversampleFactor;
    options.stretchZ = c.stretchZ;
    const DepthMapping mapping = scaleDepthRange(image, options);
    std::vector<DepthValue> depths(c.values.size());
    convertDepthRow(mapping, image.pixels.data(), image.width, depths.data());
    // The last value is the highest height, so its depth plus one is the count.
    EXPECT_EQ(depthPlanes(image.layout, options), depths.back() + 1) << c.name;
    // The written number catches an error that the conversion and the count share.
    EXPECT_EQ(depthPlanes(image.layout, options), c.planes) << c.name;
  }
}

TEST(DepthScale, ScansEveryRowAndPixel) {
  // Extremes in the last pixel of the last row and the first of the first must both count.
  const Image image = heightImageOf(1, {{90, 100, 100}, {100, 100, 240}});
  DepthScaleOptions options;
  options.stretchZ = true;
  const DepthMapping mapping = scaleDepthRange(image, options);
  // The span is 240 - 90 = 150. Missing either extreme would shrink it to 140 or 10.
  EXPECT_EQ(mapping.scale, 150 * 100000 / 1632);
  EXPECT_EQ(mapping.offset, 90000 - 9191 / 2);
}

TEST(DepthScale, ScansRowsFromTheFileAndRewindsThemForTheStereogram) {
  // Bottom-up 16-bit grey, one row per block: the scan reads the file from its end.
  TgaLayout layout;
  layout.width = 3;
  layout.height = 4;
  layout.pixelDepth = 16;
  layout.descriptor = 0x00;
  // Three values to a row, the bottom row first, so the picture's top row is 0, 65535, 9.
  // Uninverted, the bottom 7 less 65528 / 12 falls below 0 and is held at 0. Inverted, 65535 turns
  // into background and the range 5535..65528 is lowered to start at 536.
  const std::vector<int32_t> stored = {0, 30000, 41000, 500, 0, 0, 60000, 12, 7, 0, 65535, 9};
  for (const int32_t v : stored) {
    layout.pixels.push_back(static_cast<uint8_t>(v & 0xFF));
    layout.pixels.push_back(static_cast<uint8_t>(v >> 8));
  }
  TempDir dir;
  writeFileBytes(dir.file("h.tga"), buildTga(layout));
  std::unique_ptr<RowSource> rows;
  auto input = std::make_unique<ImageInput>();
  ASSERT_TRUE(openImageFile(*input, dir.file("h.tga")).ok());
  ASSERT_TRUE(openRowSource(rows, std::move(input), ImageRole::kHeight, 1).ok());
  Image image;
  ASSERT_TRUE(readImageFile(image, dir.file("h.tga"), ImageRole::kHeight).ok());
  // Both passes share one row source, so the second scan depends on the rewind that ends the
  // first.
  for (const bool invert : {false, true}) {
    DepthScaleOptions options;
    options.stretchZ = true;
    options.invert = invert;
    DepthMapping fromRows;
    ASSERT_TRUE(scaleDepthRange(*rows, options, fromRows).ok());
    const DepthMapping fromImage = scaleDepthRange(image, options);
    EXPECT_EQ(fromRows.scale, fromImage.scale) << "invert " << invert;
    EXPECT_EQ(fromRows.offset, fromImage.offset) << "invert " << invert;
    // Three pixels of two bytes.
    std::vector<uint8_t> top(6);
    // Reads the top row only if the scan rewound the source after its last row.
    ASSERT_TRUE(rows->readRow(top.data()).ok());
    EXPECT_EQ(top, std::vector<uint8_t>(image.pixels.begin(), image.pixels.begin() + 6));
    ASSERT_TRUE(rows->rewind().ok());
  }
}

// Rows that can't be read past the first: a file cut short after it was checked.
class FailingRows : public RowSource {
 public:
  FailingRows() : RowSource(2, 3, PixelLayout::kGrey8) {}
  Status readRow(uint8_t* row) override {
    row[0] = row[1] = 9;
    // The first call succeeds and every later one fails, so the scan stops at its second row.
    if (++read_ < 2) return Status();
    return Status::error("Can't read targa image data: file too short.");
  }
  Status rewind() override { return Status(); }

 private:
  int read_ = 0;
};

TEST(DepthScale, AScanThatCannotReadARowSaysWhy) {
  FailingRows rows;
  DepthScaleOptions options;
  // Without stretching no row is read, and the failure would never be met.
  options.stretchZ = true;
  DepthMapping mapping;
  EXPECT_EQ(statusText(scaleDepthRange(rows, options, mapping)),
            "error: Can't read targa image data: file too short.");
}

// Multi-byte greys are stored low byte first. Colour is weighted 4, 17 and 9 in byte order, which
// sums to 30 x 255 = 7650 for white; 10, 20, 30 gives 650, and inverted 7000.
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
