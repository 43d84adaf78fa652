/*
 * These tests check how the text of /Stret: becomes six flags, with letters in either case,
 * repeats, unknown letters and combinations that exclude each other. The parser changes both the
 * settings and the text, so each case gets new ones. The expected warnings also fix the order in
 * which conflicts are settled.
 */
#include "app/stretch_letters.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/captured_file.h"

namespace {

// The flags stand in the order A, X, Y, R, P, Z and show the state after conflicts are settled,
// not merely which letters were given.
struct StretchCase {
  std::string text;
  bool a, x, y, r, p, z;
  std::string warnings;
};

// "PXR" shows why the order of the conflict tests matters: P first removes X, and only then is R
// left without its X and removed too. In "azyxrp" R already falls to Y, so the third warning does
// not appear.
const StretchCase kStretchCases[] = {
    {"A", true, false, false, false, false, false, ""},
    {"xyq", false, true, true, false, false, false,
     "WARNING: Unknown '/Stret=' option(s) 'Q' ignored.\n"},
    {"AQX", true, true, false, false, false, false,
     "WARNING: Unknown '/Stret=' option(s) 'Q' ignored.\n"},
    {"ZZ", false, false, false, false, false, true,
     "WARNING: Unknown '/Stret=' option(s) 'Z' ignored.\n"},
    // Found letters are replaced by the last character, so leftovers come shuffled.
    {"AbcX", true, true, false, false, false, false,
     "WARNING: Unknown '/Stret=' option(s) 'CB' ignored.\n"},
    {"PXR", false, false, false, false, true, false,
     "WARNING: The stretching option 'P' and 'X' may not be used together.\n"
     "         Option 'X' ignored.\n"
     "WARNING: The stretching option 'R' has no effect without the 'X' option.\n"
     "         Option 'R' ignored.\n"},
    {"YR", false, false, true, false, false, false,
     "WARNING: The stretching option 'Y' and 'R' may not be used together.\n"
     "         Option 'R' ignored.\n"},
    {"R", false, false, false, false, false, false,
     "WARNING: The stretching option 'R' has no effect without the 'X' option.\n"
     "         Option 'R' ignored.\n"},
    {"xr", false, true, false, true, false, false, ""},
    {"azyxrp", true, false, true, false, true, true,
     "WARNING: The stretching option 'P' and 'X' may not be used together.\n"
     "         Option 'X' ignored.\n"
     "WARNING: The stretching option 'Y' and 'R' may not be used together.\n"
     "         Option 'R' ignored.\n"},
    // An empty value switches all stretching off, without a warning.
    {">", false, false, false, false, false, false, ""},
};

TEST(StretchLetters, SetsLettersAndWarns) {
  for (const StretchCase& c : kStretchCases) {
    RunSettings settings;
    // A copy is needed because parsing removes the letters it finds from the string.
    std::string text = c.text;
    CapturedFile out;
    parseStretchLetters(settings, text, out.file());
    EXPECT_EQ(settings.stretchAuto, c.a) << c.text;
    EXPECT_EQ(settings.stretchX, c.x) << c.text;
    EXPECT_EQ(settings.stretchY, c.y) << c.text;
    EXPECT_EQ(settings.stretchRatio, c.r) << c.text;
    EXPECT_EQ(settings.stretchAdjustWidth, c.p) << c.text;
    EXPECT_EQ(settings.stretchZ, c.z) << c.text;
    EXPECT_EQ(out.text(), c.warnings) << c.text;
  }
}

// Here Z comes from the settings and X from the text, and both must be set afterwards.
TEST(StretchLetters, LeavesAnEarlierZAlone) {
  RunSettings settings;
  settings.stretchZ = true;
  std::string text = "X";
  CapturedFile out;
  parseStretchLetters(settings, text, out.file());
  EXPECT_TRUE(settings.stretchZ);
  EXPECT_TRUE(settings.stretchX);
}

// The clearing function is called directly, without any text. stretchAuto is not set beforehand
// because it starts switched on.
TEST(StretchLetters, ClearingKeepsZ) {
  RunSettings settings;
  settings.stretchX = true;
  settings.stretchY = true;
  settings.stretchRatio = true;
  settings.stretchAdjustWidth = true;
  settings.stretchZ = true;
  clearImageStretching(settings);
  EXPECT_FALSE(settings.stretchAuto);
  EXPECT_FALSE(settings.stretchX);
  EXPECT_FALSE(settings.stretchY);
  EXPECT_FALSE(settings.stretchRatio);
  EXPECT_FALSE(settings.stretchAdjustWidth);
  EXPECT_TRUE(settings.stretchZ);
}

}  // namespace
