/*
 * These tests run both checks on settings built in memory and compare the return value and the
 * exact error text. The range tests pass settings alone, while the geometry tests go through a
 * helper that makes picture headers and a real plan, so planRun's arithmetic is covered as well.
 * Each case starts from fresh default settings and its own captured error stream, so nothing
 * carries over from one case to the next.
 */
#include "app/settings_check.h"

#include <gtest/gtest.h>

#include <string>

#include "app/run_plan.h"
#include "testing/captured_file.h"

namespace {

// The geometry check on the plan that the settings give for a height image of w x h pixels and,
// for pattern type 0, a pattern image patternImageWidth pixels wide.
int checkGeometry(const RunSettings& settings, int32_t w, int32_t h, std::FILE* err,
                  int32_t patternImageWidth = 0) {
  // No picture file is needed, since the plan is made from sizes and pixel layouts alone. The
  // pattern image's height is fixed at 100 because the cases vary only its width.
  PictureHeaders headers;
  headers.heightImage = {w, h, PixelLayout::kGrey8};
  headers.patternImage = {patternImageWidth, 100, PixelLayout::kBgr};
  return checkPatternGeometry(settings, planRun(settings, headers, 0), err);
}

// One option value with the result expected for it; err is empty for a value that is accepted.
struct RangeCase {
  const char* what;
  // A pointer to member lets one loop set a different option in each case.
  int32_t RunSettings::*field;
  int32_t value;
  int status;
  std::string err;
};

// Both edges of each range are tried from inside and outside: 0 and 99 against -1 and 100 for the
// usage, 1 and 3 against 0 and 4 for the position.
TEST(SettingsCheck, RefusesOptionsOutOfRange) {
  const RangeCase cases[] = {
      {"PUse low", &RunSettings::patternUse, 0, 0, ""},
      {"PUse high", &RunSettings::patternUse, 99, 0, ""},
      {"PUse -1", &RunSettings::patternUse, -1, 1,
       "ERROR: /PUse:-1 is out of range: the usage percentage must be 0 to 99.\n"},
      {"PUse 100", &RunSettings::patternUse, 100, 1,
       "ERROR: /PUse:100 is out of range: the usage percentage must be 0 to 99.\n"},
      {"PPos 1", &RunSettings::patternPos, 1, 0, ""},
      {"PPos 3", &RunSettings::patternPos, 3, 0, ""},
      {"PPos 0", &RunSettings::patternPos, 0, 1,
       "ERROR: /PPos:0 is out of range: the pattern position must be 1, 2 or 3.\n"},
      {"PPos 4", &RunSettings::patternPos, 4, 1,
       "ERROR: /PPos:4 is out of range: the pattern position must be 1, 2 or 3.\n"},
      // A pixel width of 0 waits for the width check; only a stripe count is divided by.
      {"PSiz:P0", &RunSettings::patternWidth, 0, 0, ""},
      // FocP keeps its meaning for every value.
      {"FocP 9", &RunSettings::focusPoints, 9, 0, ""},
  };
  for (const RangeCase& c : cases) {
    // All other options keep their defaults, so a message can come only from the field under test.
    RunSettings settings;
    settings.*c.field = c.value;
    CapturedFile err;
    EXPECT_EQ(checkOptionRanges(settings, err.file()), c.status) << c.what;
    // Comparing the whole text also catches an extra message, which the status alone would not
    // show.
    EXPECT_EQ(err.text(), c.err) << c.what;
  }
}

// The same count of 0 that passes as a pixel width must be refused once it counts stripes.
TEST(SettingsCheck, RefusesStripeCountBelowOne) {
  for (int32_t count : {0, -3}) {
    RunSettings settings;
    settings.widthInStripes = true;
    settings.patternWidth = count;
    CapturedFile err;
    EXPECT_EQ(checkOptionRanges(settings, err.file()), 1) << count;
    EXPECT_EQ(err.text(), "ERROR: /PSiz:S" + std::to_string(count) +
                              " is out of range: the stripe count must be at least 1.\n");
  }
  // A count of 1 is the smallest one accepted.
  RunSettings one;
  one.widthInStripes = true;
  one.patternWidth = 1;
  CapturedFile err;
  EXPECT_EQ(checkOptionRanges(one, err.file()), 0);
}

// Two bad options give two lines in the order of the checks, and the status is still 1, not the
// number of errors.
TEST(SettingsCheck, ReportsEveryRefusal) {
  RunSettings settings;
  settings.patternUse = 200;
  settings.patternPos = -1;
  CapturedFile err;
  EXPECT_EQ(checkOptionRanges(settings, err.file()), 1);
  EXPECT_EQ(err.text(),
            "ERROR: /PUse:200 is out of range: the usage percentage must be 0 to 99.\n"
            "ERROR: /PPos:-1 is out of range: the pattern position must be 1, 2 or 3.\n");
}

// The limits are tried one pixel to each side. With a picture 640 wide, a strip of 64895 gives
// exactly 65535 and passes, while 64896 gives 65536 and fails. Doubling applies to picture and
// strip together: (32767 + 68) * 2 = 65670.
TEST(SettingsCheck, RefusesNarrowStripsAndHugeOutput) {
  struct Case {
    const char* what;
    int32_t patternType, patternWidth, doubleRes, w, h;
    int status;
    std::string err;
    // It stands last with a default so that only the two /CutOff cases need to give it.
    int32_t cutOff = 0;
  };
  // The height cases depend on the band that the plan adds: a picture of 63422 rows comes out
  // 65536 high, so the band takes 2114 rows there. In the last case only the uncut row is
  // reported, because the strip does not count towards the output width under /CutOff.
  const Case cases[] = {
      {"width 6", 1, 6, 0, 640, 480, 0, ""},
      {"width 5", 1, 5, 0, 640, 480, 1,
       "ERROR: /PSiz: gives a pattern width of 5 pixels: it must be at least 6 pixels.\n"},
      {"width -8", 4, -8, 0, 640, 480, 1,
       "ERROR: /PSiz: gives a pattern width of -8 pixels: it must be at least 6 pixels.\n"},
      {"type 6 width 20", 6, 20, 0, 640, 480, 0, ""},
      {"type 6 width 19", 6, 19, 0, 640, 480, 1,
       "ERROR: /PatT:6 needs a pattern width of at least 20 pixels (/PSiz: gives 19 pixels).\n"},
      {"type 7 width 19", 7, 19, 0, 640, 480, 0, ""},
      {"width 65535 - 640", 1, 64895, 0, 640, 480, 0, ""},
      {"one too wide", 1, 64896, 0, 640, 480, 1,
       "ERROR: The output would be 65536 pixels wide: at most 65535 are possible (reduce /PSiz: "
       "or leave out /Double).\n"},
      {"high with band", 1, 68, 0, 640, 63421, 0, ""},
      {"too high with band", 1, 68, 0, 640, 63422, 1,
       "ERROR: The output would be 65536 pixels high: at most 65535 are possible (leave out "
       "/Double or use /FocP:0).\n"},
      {"doubled", 1, 68, 1, 32767, 100, 1,
       "ERROR: The output would be 65670 pixels wide: at most 65535 are possible (reduce /PSiz: "
       "or leave out /Double).\n"},
      // Under /CutOff the strip leaves the file but is still built in the row.
      {"cut off", 1, 64895, 0, 640, 480, 0, "", 1},
      {"cut off too wide", 1, 2000000000, 0, 640, 480, 1,
       "ERROR: /PSiz: gives a pattern width of 2000000000 pixels: with the picture the row would "
       "be 2000000640 pixels wide, even under /CutOff at most 65535 are possible.\n",
       1},
  };
  for (const Case& c : cases) {
    RunSettings settings;
    settings.cutOff = c.cutOff;
    settings.patternType = c.patternType;
    settings.patternWidth = c.patternWidth;
    settings.doubleRes = c.doubleRes;
    CapturedFile err;
    EXPECT_EQ(checkGeometry(settings, c.w, c.h, err.file()), c.status) << c.what;
    EXPECT_EQ(err.text(), c.err) << c.what;
  }
}

}  // namespace

namespace {

// Under /Stret:P the strip takes the pattern image's width, so that is the option to name.
TEST(SettingsCheck, NamesTheOptionThatGaveTheNarrowWidth) {
  // patternWidth is the value of /PSiz: and imageWidth the width of the pattern image;
  // stretchAdjustWidth decides which of them becomes the strip width.
  struct Case {
    const char* what;
    int32_t stretchAdjustWidth, patternWidth, imageWidth;
    std::string err;
  };
  // In the second case the image is 300 pixels wide, but without P the strip keeps the 5 pixels
  // from /PSiz:, so the message must name that option. The third case shows that the limit of 6
  // itself is accepted when it comes from the image.
  const Case cases[] = {
      {"image width via P", 1, 68, 4,
       "ERROR: /Stret:P gives a pattern width of 4 pixels (the width of the pattern image): it "
       "must be at least 6 pixels.\n"},
      {"image, width from /PSiz:", 0, 5, 300,
       "ERROR: /PSiz: gives a pattern width of 5 pixels: it must be at least 6 pixels.\n"},
      {"image width 6 via P", 1, 68, 6, ""},
  };
  for (const Case& c : cases) {
    RunSettings settings;
    // Type 0 is the pattern file, the type for which the plan looks at the pattern image's width.
    settings.patternType = 0;
    // Automatic stretching is switched off so that stretchAdjustWidth is the one stretch letter
    // that differs between cases.
    settings.stretchAuto = false;
    settings.stretchAdjustWidth = c.stretchAdjustWidth;
    settings.patternWidth = c.patternWidth;
    CapturedFile err;
    // The expected status follows from the text: no message means 0, any message means 1.
    EXPECT_EQ(checkGeometry(settings, 640, 480, err.file(), c.imageWidth), c.err.empty() ? 0 : 1)
        << c.what;
    EXPECT_EQ(err.text(), c.err) << c.what;
  }
}

}  // namespace
