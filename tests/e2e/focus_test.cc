// The focus discs as the user finds them in the written file: the white band above the picture
// (/FocP:1, the default), its doubled form under /Double, and the discs drawn into the picture
// under /CutOff /FocP:2.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/tga_builder.h"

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

struct FocusRun {
  ProgramResult result;
  WrittenTga tga;
};

FocusRun runWith(const std::vector<std::string>& options) {
  TempDir dir;
  writeFileBytes(dir.file("height.tga"), heightImage());
  std::vector<std::string> args = {"height.tga", "out.tga"};
  args.insert(args.end(), options.begin(), options.end());
  FocusRun run;
  run.result = runProgram(args, dir.path());
  run.tga = parseWrittenTga(readFileBytes(dir.file("out.tga")));
  return run;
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
  const FocusRun run = runWith({});
  ASSERT_EQ(run.result.exitStatus, 0) << run.result.out << run.result.err;
  ASSERT_TRUE(run.tga.valid);
  EXPECT_EQ(run.tga.imageType, 3);
  ASSERT_EQ(run.tga.width, 708);
  ASSERT_EQ(run.tga.height, 496);
  ASSERT_EQ(run.tga.data.size(), 708u * 496u);
  // Rows 0, 1, 13, 14, 15 pure white; row 7 black at 315..325 and 383..393; row 2 at 317..323
  // and 385..391; discs centred at 320 and 388.
  expectBand(run.tga, kHalfWidth, 1, 320, 388);
  EXPECT_EQ(run.tga.byteAt(315, 7, 0), 0);
  EXPECT_EQ(run.tga.byteAt(314, 7, 0), 255);
  EXPECT_EQ(run.tga.byteAt(393, 7, 0), 0);
  EXPECT_EQ(run.tga.byteAt(394, 7, 0), 255);
  EXPECT_EQ(run.tga.byteAt(317, 2, 0), 0);
  EXPECT_EQ(run.tga.byteAt(316, 2, 0), 255);
  EXPECT_EQ(run.tga.byteAt(391, 2, 0), 0);
  EXPECT_EQ(run.tga.byteAt(392, 2, 0), 255);
}

TEST(FocusEndToEnd, DoubleWritesEachBandRowTwiceAtDoubleWidth) {
  const FocusRun run = runWith({"/Double"});
  ASSERT_EQ(run.result.exitStatus, 0) << run.result.out << run.result.err;
  ASSERT_TRUE(run.tga.valid);
  ASSERT_EQ(run.tga.width, 1416);
  ASSERT_EQ(run.tga.height, 992);
  ASSERT_EQ(run.tga.data.size(), 1416u * 992u);
  // Band row 7 (file rows 14 and 15): 629..651 and 765..787.
  expectBand(run.tga, kDoubleHalfWidth, 2, 640, 776);
  EXPECT_EQ(run.tga.byteAt(629, 14, 0), 0);
  EXPECT_EQ(run.tga.byteAt(628, 15, 0), 255);
  EXPECT_EQ(run.tga.byteAt(787, 15, 0), 0);
  EXPECT_EQ(run.tga.byteAt(788, 14, 0), 255);
}

TEST(FocusEndToEnd, CutOffDrawsTheDiscsIntoThePicture) {
  // The same seeded picture with and without the discs: they may differ only at the disc pixels
  // of picture rows 2 to 12, which are black, centred at 286 and 354 of the written row.
  const FocusRun withDiscs = runWith({"/CutOff", "/FocP:2", "/Rand:7"});
  const FocusRun without = runWith({"/CutOff", "/FocP:0", "/Rand:7"});
  ASSERT_EQ(withDiscs.result.exitStatus, 0) << withDiscs.result.out << withDiscs.result.err;
  ASSERT_EQ(without.result.exitStatus, 0) << without.result.out << without.result.err;
  EXPECT_EQ(withDiscs.result.out.find("WARNING"), std::string::npos) << withDiscs.result.out;
  ASSERT_TRUE(withDiscs.tga.valid);
  ASSERT_TRUE(without.tga.valid);
  ASSERT_EQ(withDiscs.tga.width, kWidth);
  ASSERT_EQ(withDiscs.tga.height, kHeight);
  ASSERT_EQ(withDiscs.tga.data.size(), static_cast<size_t>(kWidth) * kHeight);
  ASSERT_EQ(without.tga.data.size(), withDiscs.tga.data.size());
  for (int y = 0; y < kHeight; ++y) {
    const int halfWidth = y < 16 ? kHalfWidth[y] : -1;
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t got = withDiscs.tga.byteAt(x, y, 0);
      if (inDisc(x, halfWidth, 286, 354)) {
        ASSERT_EQ(got, 0) << "disc pixel x " << x << " y " << y;
      } else {
        ASSERT_EQ(got, without.tga.byteAt(x, y, 0)) << "picture pixel x " << x << " y " << y;
      }
    }
  }
  // The discs really are drawn over the picture: some of their pixels are white without them.
  int whiteUnderDiscs = 0;
  for (int x = 281; x <= 291; ++x) whiteUnderDiscs += without.tga.byteAt(x, 7, 0) == 255;
  for (int x = 349; x <= 359; ++x) whiteUnderDiscs += without.tga.byteAt(x, 7, 0) == 255;
  EXPECT_GT(whiteUnderDiscs, 0);
}

}  // namespace
