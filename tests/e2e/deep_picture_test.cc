// Very wide strips with a high usage percentage give depths beyond 32767. They must come out as
// the depths they are: a picture of such heights is not the flat picture of height 0.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testing/command_line_text.h"
#include "testing/height_run.h"
#include "testing/tga_builder.h"

namespace {

// A flat height map, every pixel of grey value `grey`.
std::string flatMap(int width, int height, uint8_t grey) {
  return greyTga(std::vector<std::vector<uint8_t>>(
      static_cast<size_t>(height), std::vector<uint8_t>(static_cast<size_t>(width), grey)));
}

// The first x from `from` on at which pixel x of row y differs from pixel x - period, or -1.
int firstBreakOfPeriod(const WrittenTga& image, int y, int from, int period) {
  for (int x = from; x < image.width; ++x) {
    for (int c = 0; c < 3; ++c) {
      if (image.byteAt(x, y, c) != image.byteAt(x - period, y, c)) return x;
    }
  }
  return -1;
}

// The strip on the left (/PPos:1) and no focus marks, so that every pixel right of the strip is
// linked from its left, and the expected repeats can be read off the written rows.
struct DeepCase {
  std::vector<std::string> options;
  int stripPixels;  // written pixels of the strip: /PSiz:P times 2 under /Double
};

const DeepCase kDeepCases[] = {
    {{"/PSiz:P17000", "/PUse:99", "/Double"}, 34000},
    {{"/PSiz:P40000", "/PUse:99"}, 40000},
    {{"/PSiz:P10000", "/PUse:99", "/Double", "/VInc"}, 20000},
};

std::vector<std::string> withCommon(std::vector<std::string> options) {
  options.insert(options.end(), {"/PPos:1", "/FocP:0", "/Rand:3"});
  return options;
}

TEST(DeepPicture, WhiteIsNotTheFlatPictureOfBlack) {
  for (const DeepCase& c : kDeepCases) {
    const std::vector<std::string> options = withCommon(c.options);
    const HeightRun black = runOnHeightImage(flatMap(40, 2, 0), options);
    const HeightRun white = runOnHeightImage(flatMap(40, 2, 255), options);
    ASSERT_EQ(black.result.exitStatus, 0) << describeArgs(options) << black.result.err;
    ASSERT_EQ(white.result.exitStatus, 0) << describeArgs(options) << white.result.err;
    ASSERT_TRUE(black.image.valid && white.image.valid) << describeArgs(options);
    EXPECT_NE(black.image.data, white.image.data) << describeArgs(options);
    for (int y = 0; y < black.image.height; ++y) {
      // Height 0 repeats the strip unchanged.
      EXPECT_EQ(firstBreakOfPeriod(black.image, y, c.stripPixels, c.stripPixels), -1)
          << describeArgs(options) << " row " << y;
      // White lies deeper than the strip is wide, which the linking takes as the deepest depth,
      // one pixel short of the strip: every linked pixel is its left neighbour, so everything
      // right of the strip is one colour (under /VInc, from the first pair wholly right of it).
      EXPECT_EQ(firstBreakOfPeriod(white.image, y, c.stripPixels + 1, 1), -1)
          << describeArgs(options) << " row " << y;
    }
  }
}

TEST(DeepPicture, DepthsPast16BitsRepeatAtTheirOwnDistance) {
  // /PSiz:P17000 /PUse:99 /Double: the scale is 25500000 / (17000 x 99 x 2) = 7, the offset 3,
  // so grey 230 lies at depth (230000 - 3) / 7 = 32856 of a 34000-pixel strip, and the picture
  // repeats every 34000 - 32856 = 1144 pixels right of the strip.
  const std::vector<std::string> options = withCommon({"/PSiz:P17000", "/PUse:99", "/Double"});
  const HeightRun run = runOnHeightImage(flatMap(64, 2, 230), options);
  ASSERT_EQ(run.result.exitStatus, 0) << run.result.err;
  ASSERT_TRUE(run.image.valid);
  ASSERT_EQ(run.image.width, 2 * (64 + 17000));
  for (int y = 0; y < run.image.height; ++y) {
    EXPECT_EQ(firstBreakOfPeriod(run.image, y, 34000, 1144), -1) << "row " << y;
    EXPECT_NE(firstBreakOfPeriod(run.image, y, 34000, 34000), -1) << "row " << y;
  }
}

}  // namespace
