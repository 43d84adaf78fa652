#include "app/pattern_stretch.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct Letters {
  int32_t x = 0, y = 0, ratio = 0, adjustWidth = 0, z = 0;
};

struct Case {
  const char* name;
  // Inputs.
  int32_t imageWidth;
  int32_t imageHeight;
  int32_t patternWidth;  // the strip width the options ask for, in pixels
  bool widthGiven;       // /PSiz:P or /PSiz:S on the command line
  int32_t stretchAuto;
  Letters given;  // letters as /Stret: left them
  // Expected.
  Letters letters;
  int32_t patternWidthAfter;
  int32_t mirrorFillRow;
  int32_t warnTooNarrow;
};

// The settings and headers of a case: an 8-bit grey height image of 640 x 480.
PatternStretch decide(const Case& c) {
  RunSettings settings;
  settings.patternType = 0;
  settings.patternWidthGiven = c.widthGiven;
  settings.stretchAuto = c.stretchAuto;
  settings.stretchX = c.given.x;
  settings.stretchY = c.given.y;
  settings.stretchRatio = c.given.ratio;
  settings.stretchAdjustWidth = c.given.adjustWidth;
  settings.stretchZ = c.given.z;
  PictureHeaders headers;
  headers.heightImage = {640, 480, PixelLayout::kGrey8};
  headers.patternImage = {c.imageWidth, c.imageHeight, PixelLayout::kBgr};
  return decidePatternStretch(settings, headers, c.patternWidth);
}

// Height image 640 wide (a third is 213), patternWidth 68 (14/10 of it is 95, 15/20 is 51),
// 480 rows (half is 240). Pattern images are 100 rows high unless the case is about stretchY.
// Whether /PSiz:P, /PSiz:S or either with an empty value counts as a width given is the option
// table's (ApplyOptionSlots).
TEST(PatternStretch, DecidesLetters) {
  // clang-format off
  static const Case cases[] = {
      // Automatic rules.
      {"100 wide: at least 14/10 of the strip", 100, 100, 68, false, 1, {},
       {1, 0, 1, 0, 0}, 68, 1, 0},
      {"80 wide: the strip takes the image width", 80, 100, 68, false, 1, {},
       {0, 0, 0, 1, 0}, 80, 1, 0},
      {"80 wide with a width given", 80, 100, 68, true, 1, {},
       {1, 0, 1, 0, 0}, 68, 1, 0},
      {"213 wide: no longer narrow", 213, 100, 68, false, 1, {},
       {0, 0, 0, 0, 0}, 68, 0, 0},
      {"213 wide with a width given", 213, 100, 68, true, 1, {},
       {0, 0, 0, 0, 0}, 68, 0, 0},
      {"212 wide: narrow, stretched", 212, 100, 68, false, 1, {},
       {1, 0, 1, 0, 0}, 68, 1, 0},
      {"95 wide: exactly 14/10", 95, 100, 68, false, 1, {},
       {1, 0, 1, 0, 0}, 68, 1, 0},
      {"94 wide", 94, 100, 68, false, 1, {},
       {0, 0, 0, 1, 0}, 94, 1, 0},
      {"52 wide", 52, 100, 68, false, 1, {},
       {0, 0, 0, 1, 0}, 52, 1, 0},
      {"51 wide: exactly 15/20", 51, 100, 68, false, 1, {},
       {1, 0, 1, 0, 0}, 68, 1, 0},
      // Scaled to 68 wide, 353 rows give 240 (not above half the picture), 355 give 241.
      {"tall image, scaled height 240", 100, 353, 68, false, 1, {},
       {1, 0, 1, 0, 0}, 68, 1, 0},
      {"tall image, scaled height 241: Y, no ratio", 100, 355, 68, false, 1, {},
       {1, 1, 0, 0, 0}, 68, 1, 0},
      {"wide tall image: Y alone", 300, 1100, 68, false, 1, {},
       {0, 1, 0, 0, 0}, 68, 0, 0},
      // Letters given with /Stret: stay set; the rules only add.
      {"A with Y given", 300, 100, 68, false, 1, {0, 1, 0, 0, 0},
       {0, 1, 0, 0, 0}, 68, 0, 0},
      // Not narrow, but narrower than the strip: X without a message under A.
      {"213 wide, strip 300, automatic", 213, 100, 300, false, 1, {},
       {1, 0, 0, 0, 0}, 300, 0, 0},
      // Automatic stretching off: no rules, only the adjustment steps.
      {"no A, image narrower than the strip", 50, 100, 68, false, 0, {},
       {1, 0, 0, 0, 0}, 68, 1, 1},
      {"no A, X given", 50, 100, 68, false, 0, {1, 0, 0, 0, 0},
       {1, 0, 0, 0, 0}, 68, 1, 0},
      {"no A, image as wide as the strip", 68, 100, 68, false, 0, {},
       {0, 0, 0, 0, 0}, 68, 1, 0},
      {"no A, 100 wide: no rule applies", 100, 100, 68, false, 0, {},
       {0, 0, 0, 0, 0}, 68, 1, 0},
      {"no A, P given", 300, 100, 68, false, 0, {0, 0, 0, 1, 0},
       {0, 0, 0, 1, 0}, 300, 0, 0},
      {"no A, X and Y given", 300, 100, 68, false, 0, {1, 1, 0, 0, 0},
       {1, 1, 0, 0, 0}, 68, 0, 0},
      {"no A, Z given", 300, 100, 68, false, 0, {0, 0, 0, 0, 1},
       {0, 0, 0, 0, 1}, 68, 0, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    const PatternStretch s = decide(c);
    EXPECT_EQ(s.stretchX, c.letters.x) << c.name;
    EXPECT_EQ(s.stretchY, c.letters.y) << c.name;
    EXPECT_EQ(s.stretchRatio, c.letters.ratio) << c.name;
    EXPECT_EQ(s.stretchAdjustWidth, c.letters.adjustWidth) << c.name;
    EXPECT_EQ(s.stretchZ, c.letters.z) << c.name;
    EXPECT_EQ(s.patternWidth, c.patternWidthAfter) << c.name;
    EXPECT_EQ(s.mirrorFillRow, c.mirrorFillRow) << c.name;
    EXPECT_EQ(s.warnTooNarrow, c.warnTooNarrow) << c.name;
  }
}

TEST(PatternStretch, DeepGreyHeightImageTurnsOnZ) {
  static const struct {
    PixelLayout layout;
    int32_t stretchAuto;
    int32_t z;
    // clang-format off
  } cases[] = {
      {PixelLayout::kGrey8, 1, 0},  {PixelLayout::kGrey16, 1, 1}, {PixelLayout::kGrey24, 1, 1},
      {PixelLayout::kBgr, 1, 0},    // a colour or colour-mapped height image
      {PixelLayout::kGrey16, 0, 0},  // no A: the rule does not run
  };
  // clang-format on
  for (const auto& c : cases) {
    RunSettings settings;
    settings.patternType = 0;
    settings.stretchAuto = c.stretchAuto;
    PictureHeaders headers;
    headers.heightImage = {640, 480, c.layout};
    headers.patternImage = {300, 100, PixelLayout::kBgr};
    EXPECT_EQ(decidePatternStretch(settings, headers, 68).stretchZ, c.z)
        << "grey bytes " << greyBytes(c.layout) << ", A " << c.stretchAuto;
  }
}

TEST(PatternStretch, HugeStripWidthDoesNotOverflow) {
  // 2e9 x 14 and 100 x 2e9 pass 2^31; in 64 bits the image is simply far narrower than asked.
  const PatternStretch s = decide({"", 100, 100, 2000000000, false, 1, {}, {}, 0, 0, 0});
  EXPECT_EQ(s.stretchX, 1);
  EXPECT_EQ(s.stretchY, 1);
  EXPECT_EQ(s.stretchRatio, 0);
  EXPECT_EQ(s.patternWidth, 2000000000);
}

// A generated pattern keeps the strip width it was asked for and stretches nothing; Z still
// reaches the depth scaling.
TEST(PatternStretch, GeneratedPatternsKeepOnlyZ) {
  RunSettings settings;
  settings.patternType = 4;
  settings.stretchAuto = true;
  settings.stretchX = true;
  settings.stretchY = true;
  settings.stretchRatio = true;
  settings.stretchAdjustWidth = true;
  for (const bool z : {false, true}) {
    settings.stretchZ = z;
    PatternStretch expected;
    expected.patternWidth = 37;
    expected.stretchZ = z;
    EXPECT_EQ(generatedPatternStrip(settings, 37), expected) << "Z " << z;
  }
}

}  // namespace
