#include "engine/row_plan.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The plan of the typical run: an 8-bit height image of 640 x 480 and the default options.
TEST(RowPlan, DefaultRun) {
  const RowPlan plan = planRows(RowPlanOptions{}, 640, 480);
  EXPECT_EQ(plan.oversampleFactor, 1);
  EXPECT_EQ(plan.rowCopies, 1);
  EXPECT_FALSE(plan.averageBack);
  EXPECT_EQ(plan.patternWidth, 68);
  EXPECT_EQ(plan.stripWidth, 68);
  EXPECT_EQ(plan.depthCount, 640);
  EXPECT_EQ(plan.stripStart, 320);  // the middle of the picture area
  EXPECT_EQ(plan.cutOffStart, 0);
  EXPECT_EQ(plan.outWidth, 708);   // 640 + 68
  EXPECT_EQ(plan.outHeight, 496);  // 480 + the band of 480 / 30 rows
  EXPECT_EQ(plan.uncutWidth, 708);
  EXPECT_TRUE(plan.bandAbove);
  EXPECT_FALSE(plan.discsInPicture);
  EXPECT_EQ(plan.bandRows, 16);
  EXPECT_EQ(plan.discSpacing, 68);
  EXPECT_EQ(plan.discLeft, 320);  // (708 - 68) / 2
  EXPECT_EQ(plan.fillWidth, 0);
  EXPECT_EQ(plan.depthRowBytes, 4 * 641);
  EXPECT_EQ(plan.lineBufferBytes, 3 * 709);
  EXPECT_EQ(plan.fillRowBytes, 0);
}

// Every field that the options change, worked out by hand for a picture of 640 x 480 (or as
// noted) and a strip of 68 pixels unless the case says otherwise.
TEST(RowPlan, GeometryByOptions) {
  struct Case {
    const char* name;
    RowPlanOptions options;
    int32_t heightWidth, heightHeight;
    int32_t factor, copies, stripWidth, depthCount, stripStart, cutOffStart;
    int64_t outWidth, outHeight, uncutWidth;
    bool bandAbove, discsInPicture;
    int32_t discSpacing, discLeft;
    int64_t depthRowBytes, lineBufferBytes;
  };
  // clang-format off
  const Case cases[] = {
      {"/PPos:1", {.patternPos = 1}, 640, 480,
       1, 1, 68, 640, 0, 0, 708, 496, 708, true, false, 68, 320, 2564, 2127},
      {"/PPos:3", {.patternPos = 3}, 640, 480,
       1, 1, 68, 640, 640, 0, 708, 496, 708, true, false, 68, 320, 2564, 2127},
      // Positions other than 2 and 3 take the left end.
      {"/PPos:7", {.patternPos = 7}, 640, 480,
       1, 1, 68, 640, 0, 0, 708, 496, 708, true, false, 68, 320, 2564, 2127},
      // An odd picture: the middle is 321 / 2 = 160 pixels in.
      {"odd width", {}, 321, 480,
       1, 1, 68, 321, 160, 0, 389, 496, 389, true, false, 68, 160, 1288, 1170},
      // /VInc: everything is built at twice the width; the output keeps its size.
      {"/VInc", {.virtualIncrease = true}, 640, 480,
       2, 1, 136, 1280, 640, 0, 708, 496, 708, true, false, 68, 320, 5128, 4254},
      // /Double: built and written at twice the width, and every row twice.
      {"/Double", {.doubleRes = true}, 640, 480,
       2, 2, 136, 1280, 640, 0, 1416, 992, 1416, true, false, 136, 640, 5128, 4254},
      {"/VInc /Double", {.virtualIncrease = true, .doubleRes = true}, 640, 480,
       4, 2, 272, 2560, 1280, 0, 1416, 992, 1416, true, false, 136, 640, 10256, 8508},
      // /CutOff: half the strip is skipped, the picture alone written; it comes with the discs
      // in the picture, as a band above it would have no strip to focus on.
      {"/CutOff", {.cutOff = true, .focusPoints = 2}, 640, 480,
       1, 1, 68, 640, 320, 34, 640, 480, 708, false, true, 68, 320, 2564, 2127},
      // An odd strip rounds the skipped half up: (69 + 1) / 2.
      {"/CutOff odd strip", {.patternWidth = 69, .cutOff = true, .focusPoints = 2}, 640, 480,
       1, 1, 69, 640, 320, 35, 640, 480, 709, false, true, 69, 319, 2564, 2130},
      {"/CutOff /Double", {.doubleRes = true, .cutOff = true, .focusPoints = 2}, 640, 480,
       2, 2, 136, 1280, 640, 68, 1280, 960, 1416, false, true, 136, 640, 5128, 4254},
      {"/FocP:0", {.focusPoints = 0}, 640, 480,
       1, 1, 68, 640, 320, 0, 708, 480, 708, false, false, 68, 320, 2564, 2127},
      {"/FocP:2", {.focusPoints = 2}, 640, 480,
       1, 1, 68, 640, 320, 0, 708, 480, 708, false, true, 68, 320, 2564, 2127},
      // A picture under 30 rows has a band of no rows.
      {"29 rows", {}, 640, 29,
       1, 1, 68, 640, 320, 0, 708, 29, 708, true, false, 68, 320, 2564, 2127},
      // A narrow picture under /CutOff: the window the writer takes (34 + 60 pixels) is within
      // the built row (68 + 60 + 1).
      {"narrow /CutOff", {.cutOff = true, .focusPoints = 2}, 60, 480,
       1, 1, 68, 60, 30, 34, 60, 480, 128, false, true, 68, 30, 244, 387},
  };
  // clang-format on
  for (const Case& c : cases) {
    const RowPlan plan = planRows(c.options, c.heightWidth, c.heightHeight);
    const std::string where = c.name;
    EXPECT_EQ(plan.oversampleFactor, c.factor) << where;
    EXPECT_EQ(plan.rowCopies, c.copies) << where;
    EXPECT_EQ(plan.averageBack, c.options.virtualIncrease) << where;
    EXPECT_EQ(plan.stripWidth, c.stripWidth) << where;
    EXPECT_EQ(plan.depthCount, c.depthCount) << where;
    EXPECT_EQ(plan.stripStart, c.stripStart) << where;
    EXPECT_EQ(plan.cutOffStart, c.cutOffStart) << where;
    EXPECT_EQ(plan.outWidth, c.outWidth) << where;
    EXPECT_EQ(plan.outHeight, c.outHeight) << where;
    EXPECT_EQ(plan.uncutWidth, c.uncutWidth) << where;
    EXPECT_EQ(plan.bandAbove, c.bandAbove) << where;
    EXPECT_EQ(plan.discsInPicture, c.discsInPicture) << where;
    EXPECT_EQ(plan.bandRows, c.heightHeight / 30) << where;
    EXPECT_EQ(plan.discSpacing, c.discSpacing) << where;
    EXPECT_EQ(plan.discLeft, c.discLeft) << where;
    EXPECT_EQ(plan.depthRowBytes, c.depthRowBytes) << where;
    EXPECT_EQ(plan.lineBufferBytes, c.lineBufferBytes) << where;
  }
}

TEST(RowPlan, FillRowOnlyUnderNoRd) {
  struct Case {
    const char* name;
    RowPlanOptions options;
    int32_t fillWidth;
    int64_t fillRowBytes;
  };
  // clang-format off
  const Case cases[] = {
      // 68 x 5 / 4 rounded: 85 pixels, 3 x 86 bytes.
      {"/NoRD", {.fillRow = true}, 85, 258},
      {"/NoRD /VInc", {.virtualIncrease = true, .fillRow = true}, 85, 516},
      {"/NoRD /VInc /Double", {.virtualIncrease = true, .doubleRes = true, .fillRow = true}, 85,
       1032},
      // (6 x 5 + 2) / 4 = 8.
      {"/NoRD strip 6", {.patternWidth = 6, .fillRow = true}, 8, 27},
      // A pattern image fills from its own rows, at its own width.
      {"/NoRD image", {.fillRow = true, .imagePattern = true, .patternImageWidth = 300}, 300, 903},
      {"no /NoRD", {}, 0, 0},
      {"image without /NoRD", {.imagePattern = true, .patternImageWidth = 300}, 0, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    const RowPlan plan = planRows(c.options, 640, 480);
    EXPECT_EQ(plan.fillWidth, c.fillWidth) << c.name;
    EXPECT_EQ(plan.fillRowBytes, c.fillRowBytes) << c.name;
  }
}

// Widths that no file can hold are still planned without overflow, so that the checks can name
// them; the 32-bit fields are clamped.
TEST(RowPlan, HugeWidthsDoNotOverflow) {
  RowPlanOptions options;
  options.patternWidth = 2000000000;
  options.virtualIncrease = true;
  options.doubleRes = true;
  const RowPlan plan = planRows(options, 65535, 65535);
  EXPECT_EQ(plan.outWidth, 4000131070);
  EXPECT_EQ(plan.outHeight, 135438);  // (65535 + 2184) x 2
  EXPECT_EQ(plan.stripWidth, 2147483647);
  EXPECT_EQ(plan.discSpacing, 2147483647);
  EXPECT_EQ(plan.lineBufferBytes, 3 * (int64_t{2000000000} + 65535 + 1) * 4);

  options = RowPlanOptions{};
  options.patternWidth = 2000000000;
  options.cutOff = true;
  const RowPlan cut = planRows(options, 640, 480);
  EXPECT_EQ(cut.outWidth, 640);
  EXPECT_EQ(cut.uncutWidth, 2000000640);
  EXPECT_EQ(cut.cutOffStart, 1000000000);
}

TEST(RowPlan, OversamplingAndCopiesFromTheFlags) {
  struct Case {
    bool virtualIncrease, doubleRes;
    int32_t factor, copies;
  } cases[] = {{false, false, 1, 1}, {true, false, 2, 1}, {false, true, 2, 2}, {true, true, 4, 2}};
  for (const Case& c : cases) {
    RowPlanOptions options;
    options.virtualIncrease = c.virtualIncrease;
    options.doubleRes = c.doubleRes;
    EXPECT_EQ(oversampleFactor(options), c.factor) << c.virtualIncrease << c.doubleRes;
    EXPECT_EQ(rowCopies(options), c.copies) << c.virtualIncrease << c.doubleRes;
  }
}

}  // namespace
