#include "app/pattern_stretch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

struct Letters {
  int32_t x = 0, y = 0, ratio = 0, adjustWidth = 0, z = 0;
};

struct Case {
  const char* name;
  // Inputs.
  int32_t imageWidth;
  int32_t imageHeight;
  int32_t patternWidth;
  const char* psizP;  // slot text, "" when not given
  const char* psizS;
  int32_t stretchAuto;
  Letters given;  // letters as /Stret: left them
  // Expected.
  Letters letters;
  int32_t patternWidthAfter;
  int32_t narrowPattern;
  const char* warning;
};

const char kStretchWarning[] =
    "WARNING: Pattern input image too small in width. Stretching option 'X' assumed.\n";

// Runs the decision on an 8-bit grey height image of 640 x 480 and returns what it printed.
std::string decide(RunState& state, const Case& c) {
  state.heightShape.layout = PixelLayout::kGrey8;
  state.heightShape.width = 640;
  state.heightShape.height = 480;
  state.patternImage.width = c.imageWidth;
  state.patternImage.height = c.imageHeight;
  state.settings.patternType = 0;
  state.settings.patternWidth = c.patternWidth;
  state.settings.stretchAuto = c.stretchAuto;
  state.settings.stretchX = c.given.x;
  state.settings.stretchY = c.given.y;
  state.settings.stretchRatio = c.given.ratio;
  state.settings.stretchAdjustWidth = c.given.adjustWidth;
  state.settings.stretchZ = c.given.z;
  // Whether an empty value counts as given is the option table's (ApplyOptionSlots).
  state.settings.patternWidthGiven = *c.psizP != '\0' || *c.psizS != '\0';

  std::FILE* out = std::tmpfile();
  decidePatternStretch(state, out);
  std::string printed;
  std::rewind(out);
  for (int ch = std::fgetc(out); ch != EOF; ch = std::fgetc(out)) printed += static_cast<char>(ch);
  std::fclose(out);
  return printed;
}

// Height image 640 wide (a third is 213), patternWidth 68 (14/10 of it is 95, 15/20 is 51),
// 480 rows (half is 240). Pattern images are 100 rows high unless the case is about stretchY.
TEST(PatternStretch, DecidesLetters) {
  // clang-format off
  static const Case cases[] = {
      // Automatic rules.
      {"100 wide: at least 14/10 of the strip", 100, 100, 68, "", "", 1, {},
       {1, 0, 1, 0, 0}, 68, 1, ""},
      {"80 wide: the strip takes the image width", 80, 100, 68, "", "", 1, {},
       {0, 0, 0, 1, 0}, 80, 1, ""},
      {"80 wide with /PSiz:P68", 80, 100, 68, "68", "", 1, {},
       {1, 0, 1, 0, 0}, 68, 1, ""},
      {"80 wide with /PSiz:S", 80, 100, 68, "", "9", 1, {},
       {1, 0, 1, 0, 0}, 68, 1, ""},
      {"80 wide with /PSiz:P and an empty value", 80, 100, 68, ">", "", 1, {},
       {1, 0, 1, 0, 0}, 68, 1, ""},
      {"213 wide: no longer narrow", 213, 100, 68, "", "", 1, {},
       {0, 0, 0, 0, 0}, 68, 0, ""},
      {"213 wide with /PSiz:P68", 213, 100, 68, "68", "", 1, {},
       {0, 0, 0, 0, 0}, 68, 0, ""},
      {"212 wide: narrow, stretched", 212, 100, 68, "", "", 1, {},
       {1, 0, 1, 0, 0}, 68, 1, ""},
      {"95 wide: exactly 14/10", 95, 100, 68, "", "", 1, {},
       {1, 0, 1, 0, 0}, 68, 1, ""},
      {"94 wide", 94, 100, 68, "", "", 1, {},
       {0, 0, 0, 1, 0}, 94, 1, ""},
      {"52 wide", 52, 100, 68, "", "", 1, {},
       {0, 0, 0, 1, 0}, 52, 1, ""},
      {"51 wide: exactly 15/20", 51, 100, 68, "", "", 1, {},
       {1, 0, 1, 0, 0}, 68, 1, ""},
      // Scaled to 68 wide, 353 rows give 240 (not above half the picture), 355 give 241.
      {"tall image, scaled height 240", 100, 353, 68, "", "", 1, {},
       {1, 0, 1, 0, 0}, 68, 1, ""},
      {"tall image, scaled height 241: Y, no ratio", 100, 355, 68, "", "", 1, {},
       {1, 1, 0, 0, 0}, 68, 1, ""},
      {"wide tall image: Y alone", 300, 1100, 68, "", "", 1, {},
       {0, 1, 0, 0, 0}, 68, 0, ""},
      // Letters given with /Stret: stay set; the rules only add.
      {"A with Y given", 300, 100, 68, "", "", 1, {0, 1, 0, 0, 0},
       {0, 1, 0, 0, 0}, 68, 0, ""},
      // Not narrow, but narrower than the strip: X without a message under A.
      {"213 wide, strip 300, automatic", 213, 100, 300, "", "", 1, {},
       {1, 0, 0, 0, 0}, 300, 0, ""},
      // Automatic stretching off: no rules, only the adjustment steps.
      {"no A, image narrower than the strip", 50, 100, 68, "", "", 0, {},
       {1, 0, 0, 0, 0}, 68, 1, kStretchWarning},
      {"no A, X given", 50, 100, 68, "", "", 0, {1, 0, 0, 0, 0},
       {1, 0, 0, 0, 0}, 68, 1, ""},
      {"no A, image as wide as the strip", 68, 100, 68, "", "", 0, {},
       {0, 0, 0, 0, 0}, 68, 1, ""},
      {"no A, 100 wide: no rule applies", 100, 100, 68, "", "", 0, {},
       {0, 0, 0, 0, 0}, 68, 1, ""},
      {"no A, P given", 300, 100, 68, "", "", 0, {0, 0, 0, 1, 0},
       {0, 0, 0, 1, 0}, 300, 0, ""},
      {"no A, X and Y given", 300, 100, 68, "", "", 0, {1, 1, 0, 0, 0},
       {1, 1, 0, 0, 0}, 68, 0, ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    RunState state;
    const std::string printed = decide(state, c);
    const RunSettings& s = state.settings;
    EXPECT_EQ(s.stretchX, c.letters.x) << c.name;
    EXPECT_EQ(s.stretchY, c.letters.y) << c.name;
    EXPECT_EQ(s.stretchRatio, c.letters.ratio) << c.name;
    EXPECT_EQ(s.stretchAdjustWidth, c.letters.adjustWidth) << c.name;
    EXPECT_EQ(s.stretchZ, c.letters.z) << c.name;
    EXPECT_EQ(s.patternWidth, c.patternWidthAfter) << c.name;
    EXPECT_EQ(s.narrowPattern, c.narrowPattern) << c.name;
    EXPECT_EQ(printed, c.warning) << c.name;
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
    RunState state;
    state.heightShape.width = 640;
    state.heightShape.height = 480;
    state.heightShape.layout = c.layout;
    state.patternImage.width = 300;
    state.patternImage.height = 100;
    state.settings.stretchAuto = c.stretchAuto;
    decidePatternStretch(state, stdout);
    EXPECT_EQ(state.settings.stretchZ, c.z)
        << "grey bytes " << greyBytes(c.layout) << ", A " << c.stretchAuto;
  }
}

TEST(PatternStretch, HugeStripWidthDoesNotOverflow) {
  // 2e9 x 14 and 100 x 2e9 pass 2^31; in 64 bits the image is simply far narrower than asked.
  RunState state;
  Case c{"", 100, 100, 2000000000, "", "", 1, {}, {}, 0, 0, ""};
  decide(state, c);
  EXPECT_EQ(state.settings.stretchX, 1);
  EXPECT_EQ(state.settings.stretchY, 1);
  EXPECT_EQ(state.settings.stretchRatio, 0);
  EXPECT_EQ(state.settings.patternWidth, 2000000000);
}

TEST(PatternStretch, WarningGoesToStandardError) {
  RunState state;
  state.heightShape.width = 640;
  state.heightShape.height = 480;
  state.patternImage.width = 50;
  state.patternImage.height = 100;
  state.settings.stretchAuto = false;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  decidePatternStretch(state);
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(err, kStretchWarning);
  EXPECT_EQ(out, "");
  EXPECT_EQ(state.settings.stretchX, 1);
}

}  // namespace
