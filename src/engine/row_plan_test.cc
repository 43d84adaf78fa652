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
  // The height image's size.
  struct Picture {
    int32_t width, height;
  };
  // The fields of the plan that the options change, named as in RowPlan.
  struct Plan {
    int32_t oversampleFactor, rowCopies, stripWidth, depthCount, stripStart, cutOffStart;
    int64_t outWidth, outHeight, uncutWidth;
    bool bandAbove, discsInPicture;
    int32_t discSpacing, discLeft;
    int64_t depthRowBytes, lineBufferBytes;
  };
  struct Case {
    const char* name;
    RowPlanOptions options;
    Picture picture;
    Plan plan;
  };
  // clang-format off
  const Case cases[] = {
      {"/PPos:1", {.patternPos = 1}, {.width = 640, .height = 480},
       {.oversampleFactor = 1, .rowCopies = 1, .stripWidth = 68,
        .depthCount = 640, .stripStart = 0, .cutOffStart = 0,
        .outWidth = 708, .outHeight = 496, .uncutWidth = 708,
        .bandAbove = true, .discsInPicture = false, .discSpacing = 68, .discLeft = 320,
        .depthRowBytes = 2564, .lineBufferBytes = 2127}},
      {"/PPos:3", {.patternPos = 3}, {.width = 640, .height = 480},
       {.oversampleFactor = 1, .rowCopies = 1, .stripWidth = 68,
        .depthCount = 640, .stripStart = 640, .cutOffStart = 0,
        .outWidth = 708, .outHeight = 496, .uncutWidth = 708,
        .bandAbove = true, .discsInPicture = false, .discSpacing = 68, .discLeft = 320,
        .depthRowBytes = 2564, .lineBufferBytes = 2127}},
      // Positions other than 2 and 3 take the left end.
      {"/PPos:7", {.patternPos = 7}, {.width = 640, .height = 480},
       {.oversampleFactor = 1, .rowCopies = 1, .stripWidth = 68,
        .depthCount = 640, .stripStart = 0, .cutOffStart = 0,
        .outWidth = 708, .outHeight = 496, .uncutWidth = 708,
        .bandAbove = true, .discsInPicture = false, .discSpacing = 68, .discLeft = 320,
        .depthRowBytes = 2564, .lineBufferBytes = 2127}},
      // An odd picture: the middle is 321 / 2 = 160 pixels in.
      {"odd width", {}, {.width = 321, .height = 480},
       {.oversampleFactor = 1, .rowCopies = 1, .stripWidth = 68,
        .depthCount = 321, .stripStart = 160, .cutOffStart = 0,
        .outWidth = 389, .outHeight = 496, .uncutWidth = 389,
        .bandAbove = true, .discsInPicture = false, .discSpacing = 68, .discLeft = 160,
        .depthRowBytes = 1288, .lineBufferBytes = 1170}},
      // /VInc: everything is built at twice the width; the output keeps its size.
      {"/VInc", {.virtualIncrease = true}, {.width = 640, .height = 480},
       {.oversampleFactor = 2, .rowCopies = 1, .stripWidth = 136,
        .depthCount = 1280, .stripStart = 640, .cutOffStart = 0,
        .outWidth = 708, .outHeight = 496, .uncutWidth = 708,
        .bandAbove = true, .discsInPicture = false, .discSpacing = 68, .discLeft = 320,
        .depthRowBytes = 5128, .lineBufferBytes = 4254}},
      // /Double: built and written at twice the width, and every row twice.
      {"/Double", {.doubleRes = true}, {.width = 640, .height = 480},
       {.oversampleFactor = 2, .rowCopies = 2, .stripWidth = 136,
        .depthCount = 1280, .stripStart = 640, .cutOffStart = 0,
        .outWidth = 1416, .outHeight = 992, .uncutWidth = 1416,
        .bandAbove = true, .discsInPicture = false, .discSpacing = 136, .discLeft = 640,
        .depthRowBytes = 5128, .lineBufferBytes = 4254}},
      {"/VInc /Double", {.virtualIncrease = true, .doubleRes = true}, {.width = 640, .height = 480},
       {.oversampleFactor = 4, .rowCopies = 2, .stripWidth = 272,
        .depthCount = 2560, .stripStart = 1280, .cutOffStart = 0,
        .outWidth = 1416, .outHeight = 992, .uncutWidth = 1416,
        .bandAbove = true, .discsInPicture = false, .discSpacing = 136, .discLeft = 640,
        .depthRowBytes = 10256, .lineBufferBytes = 8508}},
      // /CutOff: half the strip is skipped, the picture alone written; it comes with the discs
      // in the picture, as a band above it would have no strip to focus on.
      {"/CutOff", {.cutOff = true, .focusPoints = 2}, {.width = 640, .height = 480},
       {.oversampleFactor = 1, .rowCopies = 1, .stripWidth = 68,
        .depthCount = 640, .stripStart = 320, .cutOffStart = 34,
        .outWidth = 640, .outHeight = 480, .uncutWidth = 708,
        .bandAbove = false, .discsInPicture = true, .discSpacing = 68, .discLeft = 320,
        .depthRowBytes = 2564, .lineBufferBytes = 2127}},
      // An odd strip rounds the skipped half up: (69 + 1) / 2.
      {"/CutOff odd strip", {.patternWidth = 69, .cutOff = true, .focusPoints = 2}, {.width = 640, .height = 480},
       {.oversampleFactor = 1, .rowCopies = 1, .stripWidth = 69,
        .depthCount = 640, .stripStart = 320, .cutOffStart = 35,
        .outWidth = 640, .outHeight = 480, .uncutWidth = 709,
        .bandAbove = false, .discsInPicture = true, .discSpacing = 69, .discLeft = 319,
        .depthRowBytes = 2564, .lineBufferBytes = 2130}},
      {"/CutOff /Double", {.doubleRes = true, .cutOff = true, .focusPoints = 2}, {.width = 640, .height = 480},
       {.oversampleFactor = 2, .rowCopies = 2, .stripWidth = 136,
        .depthCount = 1280, .stripStart = 640, .cutOffStart = 68,
        .outWidth = 1280, .outHeight = 960, .uncutWidth = 1416,
        .bandAbove = false, .discsInPicture = true, .discSpacing = 136, .discLeft = 640,
        .depthRowBytes = 5128, .lineBufferBytes = 4254}},
      {"/FocP:0", {.focusPoints = 0}, {.width = 640, .height = 480},
       {.oversampleFactor = 1, .rowCopies = 1, .stripWidth = 68,
        .depthCount = 640, .stripStart = 320, .cutOffStart = 0,
        .outWidth = 708, .outHeight = 480, .uncutWidth = 708,
        .bandAbove = false, .discsInPicture = false, .discSpacing = 68, .discLeft = 320,
        .depthRowBytes = 2564, .lineBufferBytes = 2127}},
      {"/FocP:2", {.focusPoints = 2}, {.width = 640, .height = 480},
       {.oversampleFactor = 1, .rowCopies = 1, .stripWidth = 68,
        .depthCount = 640, .stripStart = 320, .cutOffStart = 0,
        .outWidth = 708, .outHeight = 480, .uncutWidth = 708,
        .bandAbove = false, .discsInPicture = true, .discSpacing = 68, .discLeft = 320,
        .depthRowBytes = 2564, .lineBufferBytes = 2127}},
      // A picture under 30 rows has a band of no rows.
      {"29 rows", {}, {.width = 640, .height = 29},
       {.oversampleFactor = 1, .rowCopies = 1, .stripWidth = 68,
        .depthCount = 640, .stripStart = 320, .cutOffStart = 0,
        .outWidth = 708, .outHeight = 29, .uncutWidth = 708,
        .bandAbove = true, .discsInPicture = false, .discSpacing = 68, .discLeft = 320,
        .depthRowBytes = 2564, .lineBufferBytes = 2127}},
      // A narrow picture under /CutOff: the window the writer takes (34 + 60 pixels) is within
      // the built row (68 + 60 + 1).
      {"narrow /CutOff", {.cutOff = true, .focusPoints = 2}, {.width = 60, .height = 480},
       {.oversampleFactor = 1, .rowCopies = 1, .stripWidth = 68,
        .depthCount = 60, .stripStart = 30, .cutOffStart = 34,
        .outWidth = 60, .outHeight = 480, .uncutWidth = 128,
        .bandAbove = false, .discsInPicture = true, .discSpacing = 68, .discLeft = 30,
        .depthRowBytes = 244, .lineBufferBytes = 387}},
  };
  // clang-format on
  for (const Case& c : cases) {
    const RowPlan plan = planRows(c.options, c.picture.width, c.picture.height);
    const std::string where = c.name;
    EXPECT_EQ(plan.oversampleFactor, c.plan.oversampleFactor) << where;
    EXPECT_EQ(plan.rowCopies, c.plan.rowCopies) << where;
    EXPECT_EQ(plan.averageBack, c.options.virtualIncrease) << where;
    EXPECT_EQ(plan.stripWidth, c.plan.stripWidth) << where;
    EXPECT_EQ(plan.depthCount, c.plan.depthCount) << where;
    EXPECT_EQ(plan.stripStart, c.plan.stripStart) << where;
    EXPECT_EQ(plan.cutOffStart, c.plan.cutOffStart) << where;
    EXPECT_EQ(plan.outWidth, c.plan.outWidth) << where;
    EXPECT_EQ(plan.outHeight, c.plan.outHeight) << where;
    EXPECT_EQ(plan.uncutWidth, c.plan.uncutWidth) << where;
    EXPECT_EQ(plan.bandAbove, c.plan.bandAbove) << where;
    EXPECT_EQ(plan.discsInPicture, c.plan.discsInPicture) << where;
    EXPECT_EQ(plan.bandRows, c.picture.height / 30) << where;
    EXPECT_EQ(plan.discSpacing, c.plan.discSpacing) << where;
    EXPECT_EQ(plan.discLeft, c.plan.discLeft) << where;
    EXPECT_EQ(plan.depthRowBytes, c.plan.depthRowBytes) << where;
    EXPECT_EQ(plan.lineBufferBytes, c.plan.lineBufferBytes) << where;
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
