#include "engine/focus_points.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "testing/run_program.h"

namespace {

using Runs = std::vector<std::pair<int32_t, int32_t>>;  // first and last pixel, inclusive

constexpr uint8_t kPicture = 0x80;  // what lineBuffer holds before the discs are drawn

// The row geometry of a picture with a band of bandRows rows, and a lineBuffer of the plan's size
// filled with kPicture.
struct FocusRun {
  RowPlan plan;
  std::vector<uint8_t> lineBuffer;
  OutputImage outputImage;
};

FocusRun makeState(int32_t heightWidth, int32_t patternWidth, int32_t doubleRes, int32_t cutOff,
                   int32_t bandRows = 16) {
  RowPlanOptions options;
  options.patternWidth = patternWidth;
  options.doubleRes = doubleRes == 1;
  options.cutOff = cutOff == 1;
  FocusRun state;
  state.plan = planRows(options, heightWidth, bandRows * 30);
  state.lineBuffer.assign(static_cast<size_t>(state.plan.lineBufferBytes), kPicture);
  return state;
}

// The runs of black pixels in lineBuffer; fails the test if any other pixel was changed.
Runs blackRuns(const FocusRun& state, const std::string& label) {
  Runs runs;
  const auto pixels = static_cast<int32_t>(state.lineBuffer.size() / 3);
  for (int32_t i = 0; i < pixels; ++i) {
    const uint8_t* p = &state.lineBuffer[3 * static_cast<size_t>(i)];
    if (p[0] == 0 && p[1] == 0 && p[2] == 0) {
      if (!runs.empty() && runs.back().second == i - 1) {
        runs.back().second = i;
      } else {
        runs.emplace_back(i, i);
      }
    } else if (p[0] != kPicture || p[1] != kPicture || p[2] != kPicture) {
      ADD_FAILURE() << label << ": pixel " << i << " changed to a colour other than black";
    }
  }
  return runs;
}

std::string describe(const Runs& runs) {
  std::string text;
  for (const auto& [first, last] : runs) {
    text += ' ';
    text += std::to_string(first);
    text += "..";
    text += std::to_string(last);
  }
  return text.empty() ? " none" : text;
}

TEST(FocusPoints, DiscGeometry) {
  struct Case {
    const char* label;
    int32_t heightWidth, patternWidth, doubleRes, cutOff, bandRows, row;
    Runs black;
  } cases[] = {
      // 640 x 480, strip 68: L 320, R 388, centre row 7, radius 6.
      {"default row 7", 640, 68, 0, 0, 16, 7, {{315, 325}, {383, 393}}},
      {"default row 2", 640, 68, 0, 0, 16, 2, {{317, 323}, {385, 391}}},
      {"default row 12", 640, 68, 0, 0, 16, 12, {{317, 323}, {385, 391}}},
      {"default row 0", 640, 68, 0, 0, 16, 0, {}},
      {"default row 1", 640, 68, 0, 0, 16, 1, {}},
      {"default row 13", 640, 68, 0, 0, 16, 13, {}},
      {"last in-picture row 16", 640, 68, 0, 0, 16, 16, {}},
      {"past the band", 640, 68, 0, 0, 16, 400, {}},
      {"negative row", 640, 68, 0, 0, 16, -5, {}},
      // /Double: L 640, R 776, w four times as large.
      {"double row 7", 640, 68, 1, 0, 16, 7, {{629, 651}, {765, 787}}},
      {"double row 2", 640, 68, 1, 0, 16, 2, {{634, 646}, {770, 782}}},
      // /CutOff: outWidth 640, centres moved right by a / 2 to 320 and 388 in lineBuffer.
      {"cutoff row 7", 640, 68, 0, 1, 16, 7, {{315, 325}, {383, 393}}},
      {"cutoff double row 7", 640, 68, 1, 1, 16, 7, {{629, 651}, {765, 787}}},
      // An odd strip: a / 2 = 34 but the writer skips 35, so in the file L sits at 284.
      {"cutoff odd strip row 7", 640, 69, 0, 1, 16, 7, {{314, 324}, {383, 393}}},
      // Short height images: radius 0 or below blackens nothing; radius 1 one pixel per disc.
      {"band 3 row 0", 200, 68, 0, 0, 3, 0, {}},
      {"band 3 row 1", 200, 68, 0, 0, 3, 1, {}},
      {"band 0 row 0", 200, 68, 0, 0, 0, 0, {}},
      {"band 4 row 1", 200, 68, 0, 0, 4, 1, {{100, 100}, {168, 168}}},
      {"band 4 row 0", 200, 68, 0, 0, 4, 0, {}},
      {"band 4 row 2", 200, 68, 0, 0, 4, 2, {}},
      {"band 5 row 1", 200, 68, 0, 0, 5, 1, {{100, 100}, {168, 168}}},
      {"band 4 double row 1", 200, 68, 1, 0, 4, 1, {{199, 201}, {335, 337}}},
      // A narrow output: outWidth 72, L 2, R 70; both discs cut at the row's ends, and pixel 72
      // (inside lineBuffer, outside the row) stays as it was.
      {"narrow row 7", 4, 68, 0, 0, 16, 7, {{0, 7}, {65, 71}}},
      // /CutOff narrow: the written window is pixels 34..93, L 30, R 98.
      {"narrow cutoff row 7", 60, 68, 0, 1, 16, 7, {{34, 35}, {93, 93}}},
      // A row wider than 46341 pixels: squared distances from the centres exceed 32 bits.
      {"wide double row 7", 65535, 68, 1, 0, 16, 7, {{65524, 65546}, {65660, 65682}}},
  };
  for (const Case& c : cases) {
    FocusRun state = makeState(c.heightWidth, c.patternWidth, c.doubleRes, c.cutOff, c.bandRows);
    drawFocusDiscs(state.plan, state.lineBuffer, c.row);
    EXPECT_EQ(describe(blackRuns(state, c.label)), describe(c.black)) << c.label;
  }
}

TEST(FocusPoints, OverlappingDiscsJoin) {
  // A strip of 4 pixels puts the centres 4 apart; with radius 6 the discs run into each other.
  FocusRun state = makeState(100, 4, 0, 0);
  drawFocusDiscs(state.plan, state.lineBuffer, 7);
  EXPECT_EQ(describe(blackRuns(state, "overlap")), describe({{45, 59}}));
}

// The band rows of a 200 x 480 picture (strip 68, outWidth 268, L 100, R 168) as written to a
// file by the writer. Band row c has disc pixels within t of each centre, t the largest with
// t * t < w, w = 36 - (c - 7)^2 (four times that under /Double); -1 marks a row without discs.
class FocusBand : public ::testing::Test {
 protected:
  static constexpr int32_t kHalfWidth[16] = {-1, -1, 3, 4, 5, 5, 5, 5, 5, 5, 5, 4, 3, -1, -1, -1};
  static constexpr int32_t kDoubleHalfWidth[16] = {-1, -1, 6,  8, 10, 11, 11, 11,
                                                   11, 11, 10, 8, 6,  -1, -1, -1};

  // The band's rows as the output file holds them after its header.
  std::string writeBand(FocusRun& state, int trueOut, int* status) {
    TempDir dir;
    const std::string name = dir.file("band.tga");
    state.outputImage.trueColour = trueOut == 1;
    state.outputImage.width = static_cast<int32_t>(state.plan.outWidth);
    // The band's rows, each written twice under /Double.
    state.outputImage.height = 16 * state.plan.rowCopies;
    EXPECT_TRUE(createOutputImage(state.outputImage, name).ok());
    *status = drawFocusBand(state.plan, state.lineBuffer, state.outputImage).ok() ? 0 : 1;
    EXPECT_TRUE(closeOutputImage(state.outputImage).ok());
    return readFileBytes(name).substr(18);
  }

  // The expected grey byte of pixel x in band row c, at horizontal scale 1 or 2 (/Double).
  static uint8_t expected(int32_t c, int32_t x, int32_t scale) {
    const int32_t t = scale == 2 ? kDoubleHalfWidth[c] : kHalfWidth[c];
    for (int32_t centre : {100 * scale, 168 * scale}) {
      if (t >= 0 && x >= centre - t && x <= centre + t) return 0;
    }
    return 255;
  }
};

TEST_F(FocusBand, WritesWhiteRowsWithTheDiscs) {
  for (int trueOut : {0, 1}) {
    FocusRun state = makeState(200, 68, 0, 0);
    int status = -1;
    const std::string bytes = writeBand(state, trueOut, &status);
    EXPECT_EQ(status, 0);
    const int32_t channels = trueOut == 1 ? 3 : 1;
    ASSERT_EQ(bytes.size(), static_cast<size_t>(16 * 268 * channels)) << "trueOut " << trueOut;
    for (int32_t c = 0; c < 16; ++c) {
      for (int32_t x = 0; x < 268; ++x) {
        for (int32_t ch = 0; ch < channels; ++ch) {
          const auto got =
              static_cast<uint8_t>(bytes[static_cast<size_t>((c * 268 + x) * channels + ch)]);
          ASSERT_EQ(got, expected(c, x, 1)) << "trueOut " << trueOut << " row " << c << " x " << x;
        }
      }
    }
  }
}

TEST_F(FocusBand, DoubleWritesEveryBandRowTwiceAtDoubleWidth) {
  // /Double: outWidth 536, L 200, R 336.
  FocusRun state = makeState(200, 68, 1, 0);
  int status = -1;
  const std::string bytes = writeBand(state, 0, &status);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(bytes.size(), static_cast<size_t>(32 * 536));
  for (int32_t fileRow = 0; fileRow < 32; ++fileRow) {
    for (int32_t x = 0; x < 536; ++x) {
      const auto got = static_cast<uint8_t>(bytes[static_cast<size_t>(fileRow * 536 + x)]);
      ASSERT_EQ(got, expected(fileRow / 2, x, 2)) << "file row " << fileRow << " x " << x;
    }
  }
}

TEST_F(FocusBand, NoRowsForAShortPicture) {
  FocusRun state = makeState(200, 68, 0, 0, 0);
  // A height image below 30 rows has no band.
  EXPECT_TRUE(drawFocusBand(state.plan, state.lineBuffer, state.outputImage).ok());
}

TEST_F(FocusBand, StopsAtTheFirstFailedWrite) {
  // A band wider than a block of the output: 16 rows of 30068 colour pixels.
  FocusRun state = makeState(30000, 68, 0, 0);
  TempDir dir;
  state.outputImage.trueColour = true;
  state.outputImage.width = static_cast<int32_t>(state.plan.outWidth);
  state.outputImage.height = 16;
  const std::string name = dir.file("band.tga");
  ASSERT_TRUE(createOutputImage(state.outputImage, name).ok());
  // A stream opened for reading refuses every write: the first block, which the 12th row fills.
  std::FILE* file = std::fopen("/dev/null", "rb");
  ASSERT_NE(file, nullptr);
  std::setvbuf(file, nullptr, _IONBF, 0);
  state.outputImage.file.adopt(file);
  const Status status = drawFocusBand(state.plan, state.lineBuffer, state.outputImage);
  EXPECT_EQ(status.errorLine(), "ERROR: Can't write to output file '" + name + "'.\n");
  // The band does not go on writing after the failed row.
  EXPECT_EQ(state.outputImage.rowsWritten, 11);
}

}  // namespace
