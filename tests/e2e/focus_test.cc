// The focus discs as the user finds them in the written file: the white band above the picture
// (/FocP:1, the default), its doubled form under /Double, and the discs drawn into the picture
// under /FocP:2, with /CutOff and /VInc.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testing/height_run.h"
#include "testing/tga_builder.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;  // 16 band rows; centre row 7, radius 6

// Half widths of the discs per band row c: the largest t with t * t < w, w = 36 - (c - 7)^2, and
// four times w under /Double; -1 for rows without disc pixels (0, 1 and 13 to 15).
constexpr int kHalfWidth[16] = {-1, -1, 3, 4, 5, 5, 5, 5, 5, 5, 5, 4, 3, -1, -1, -1};
constexpr int kDoubleHalfWidth[16] = {-1, -1, 6, 8, 10, 11, 11, 11, 11, 11, 10, 8, 6, -1, -1, -1};

// A height image with some relief, so that the picture rows are not all alike.
std::string heightImage() {
  std::vector<std::vector<uint8_t>> rows(kHeight, std::vector<uint8_t>(kWidth));
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int dx = x - kWidth / 2;
      const int dy = y - kHeight / 2;
      rows[y][x] = static_cast<uint8_t>(dx * dx + dy * dy < 150 * 150 ? 200 : x * 100 / kWidth);
    }
  }
  return greyTga(rows);
}

HeightRun runWith(const std::vector<std::string>& options) {
  return runOnHeightImage(heightImage(), options);
}

bool inDisc(int x, int halfWidth, int left, int right) {
  return halfWidth >= 0 && ((x >= left - halfWidth && x <= left + halfWidth) ||
                            (x >= right - halfWidth && x <= right + halfWidth));
}

// File rows [0, 16 * repeat) must be the white band with black discs at left and right.
void expectBand(const WrittenTga& tga, const int* halfWidth, int repeat, int left, int right) {
  for (int fileRow = 0; fileRow < 16 * repeat; ++fileRow) {
    const int c = fileRow / repeat;
    int wrong = 0;
    std::string first;
    for (int x = 0; x < tga.width; ++x) {
      const int want = inDisc(x, halfWidth[c], left, right) ? 0 : 255;
      if (tga.byteAt(x, fileRow, 0) != want) {
        if (wrong++ == 0) {
          first = "x " + std::to_string(x) + " is " + std::to_string(tga.byteAt(x, fileRow, 0));
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "file row " << fileRow << " (band row " << c << "): first " << first;
  }
}

TEST(FocusEndToEnd, DefaultRunWritesTheBandAbovePicture) {
  const HeightRun run = runWith({});
  ASSERT_EQ(run.result.exitStatus, 0) << run.result.out << run.result.err;
  ASSERT_TRUE(run.image.valid);
  EXPECT_EQ(run.image.imageType, 3);
  ASSERT_EQ(run.image.width, 708);
  ASSERT_EQ(run.image.height, 496);
  ASSERT_EQ(run.image.data.size(), 708u * 496u);
  // Rows 0, 1, 13, 14, 15 pure white; row 7 black at 315..325 and 383..393; row 2 at 317..323
  // and 385..391; discs centred at 320 and 388.
  expectBand(run.image, kHalfWidth, 1, 320, 388);
  EXPECT_EQ(run.image.byteAt(315, 7, 0), 0);
  EXPECT_EQ(run.image.byteAt(314, 7, 0), 255);
  EXPECT_EQ(run.image.byteAt(393, 7, 0), 0);
  EXPECT_EQ(run.image.byteAt(394, 7, 0), 255);
  EXPECT_EQ(run.image.byteAt(317, 2, 0), 0);
  EXPECT_EQ(run.image.byteAt(316, 2, 0), 255);
  EXPECT_EQ(run.image.byteAt(391, 2, 0), 0);
  EXPECT_EQ(run.image.byteAt(392, 2, 0), 255);
}

TEST(FocusEndToEnd, DoubleWritesEachBandRowTwiceAtDoubleWidth) {
  const HeightRun run = runWith({"/Double"});
  ASSERT_EQ(run.result.exitStatus, 0) << run.result.out << run.result.err;
  ASSERT_TRUE(run.image.valid);
  ASSERT_EQ(run.image.width, 1416);
  ASSERT_EQ(run.image.height, 992);
  ASSERT_EQ(run.image.data.size(), 1416u * 992u);
  // Band row 7 (file rows 14 and 15): 629..651 and 765..787.
  expectBand(run.image, kDoubleHalfWidth, 2, 640, 776);
  EXPECT_EQ(run.image.byteAt(629, 14, 0), 0);
  EXPECT_EQ(run.image.byteAt(628, 15, 0), 255);
  EXPECT_EQ(run.image.byteAt(787, 15, 0), 0);
  EXPECT_EQ(run.image.byteAt(788, 14, 0), 255);
}

TEST(FocusEndToEnd, FocP2DrawsTheDiscsIntoTheWrittenPicture) {
  // The same seeded picture with and without the discs: they may differ only at the disc pixels
  // of picture rows 2 to 12, which are black. Under /CutOff they are centred at 286 and 354 of
  // the written row; under /VInc they are drawn after the row has been packed to output width,
  // so they are as sharp and as wide as without it.
  const struct {
    std::vector<std::string> options;
    int width, left, right;
  } cases[] = {
      {{"/CutOff"}, kWidth, 286, 354},
      {{"/VInc"}, kWidth + 68, 320, 388},
      {{"/VInc", "/CutOff"}, kWidth, 286, 354},
  };
  for (const auto& c : cases) {
    std::vector<std::string> discOptions = c.options;
    discOptions.insert(discOptions.end(), {"/FocP:2", "/Rand:7"});
    std::vector<std::string> plainOptions = c.options;
    plainOptions.insert(plainOptions.end(), {"/FocP:0", "/Rand:7"});
    const std::string what =
        c.options.size() == 1 ? c.options[0] : c.options[0] + " " + c.options[1];
    const HeightRun withDiscs = runWith(discOptions);
    const HeightRun without = runWith(plainOptions);
    ASSERT_EQ(withDiscs.result.exitStatus, 0)
        << what << withDiscs.result.out << withDiscs.result.err;
    ASSERT_EQ(without.result.exitStatus, 0) << what << without.result.out << without.result.err;
    EXPECT_EQ(withDiscs.result.out.find("WARNING"), std::string::npos)
        << what << withDiscs.result.out;
    ASSERT_TRUE(withDiscs.image.valid) << what;
    ASSERT_TRUE(without.image.valid) << what;
    ASSERT_EQ(withDiscs.image.width, c.width) << what;
    ASSERT_EQ(withDiscs.image.height, kHeight) << what;
    ASSERT_EQ(withDiscs.image.data.size(), static_cast<size_t>(c.width) * kHeight) << what;
    ASSERT_EQ(without.image.data.size(), withDiscs.image.data.size()) << what;
    for (int y = 0; y < kHeight; ++y) {
      const int halfWidth = y < 16 ? kHalfWidth[y] : -1;
      for (int x = 0; x < c.width; ++x) {
        const uint8_t got = withDiscs.image.byteAt(x, y, 0);
        if (inDisc(x, halfWidth, c.left, c.right)) {
          ASSERT_EQ(got, 0) << what << ": disc pixel x " << x << " y " << y;
        } else {
          ASSERT_EQ(got, without.image.byteAt(x, y, 0))
              << what << ": picture pixel x " << x << " y " << y;
        }
      }
    }
    // The discs really are drawn over the picture: some of their pixels are not black without
    // them.
    int lightUnderDiscs = 0;
    for (int x = -5; x <= 5; ++x) {
      lightUnderDiscs += without.image.byteAt(c.left + x, 7, 0) != 0;
      lightUnderDiscs += without.image.byteAt(c.right + x, 7, 0) != 0;
    }
    EXPECT_GT(lightUnderDiscs, 0) << what;
  }
}

}  // namespace
