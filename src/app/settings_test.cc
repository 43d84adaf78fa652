/*
 * These tests cover the way from the command line to the run settings: program name, banner, usage
 * screen, number conversion, option slots, stretch letters, colours and default file extensions.
 * Most are tables of cases run by one loop, with fresh settings and captured streams for each
 * case. The option tests do not run the parser; they fill the slots by hand through makeSlots,
 * where an empty string stands for an option that was not given and ">" for one given without a
 * value. Messages are compared to the letter, so a change of wording in the program has to be made
 * here too.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/option_slots.h"
#include "support/captured_file.h"
#include "support/command_line_text.h"
#include "support/run_program.h"

namespace {

// Builds the full set of kSlotCount slots and fills the ones named. The slot number is used as an
// index without a check, so it must be one of the kSlot constants.
std::vector<std::string> makeSlots(const std::map<int, std::string>& filled) {
  std::vector<std::string> slots(kSlotCount);
  for (const auto& [slot, text] : filled) slots[static_cast<size_t>(slot)] = text;
  return slots;
}

// A dot counts only in the last component: "dir.d/sirds" keeps its whole name, and "my.stereo.exe"
// loses only ".exe". The long name has 36 characters before its dot and is cut to 30, that is 26
// letters and 4 digits. A path that ends in a separator gives an empty name.
TEST(ProgramName, TakesTheLastComponentWithoutExtension) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\TOOLS\\STEREO.EXE", "STEREO"},
      {"C:\\TOOLS\\my.stereo.exe", "MY.STEREO"},
      {"./build/stereogram", "STEREOGRAM"},
      {"/usr/local/bin/stereogram", "STEREOGRAM"},
      {"dir.d/sirds", "SIRDS"},
      {"mixed\\dir/name.x", "NAME"},
      {"plain", "PLAIN"},
      {"", ""},
      {"dir/", ""},
      {"abcdefghijklmnopqrstuvwxyz0123456789.exe", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(programName(path), name) << path;
}

TEST(Banner, FirstLineCarriesNameAndVersion) {
  CapturedFile out;
  printBanner(out.file(), "STEREO");
  const std::string text = out.text();
  // With a start position of 0, rfind can match only at the beginning, so this tests for a prefix.
  EXPECT_EQ(text.rfind("STEREO V2.0 - ", 0), 0u) << text;
  // Exactly two lines.
  ASSERT_FALSE(text.empty());
  // back() needs a text that is not empty, which the assertion before it ensures.
  EXPECT_EQ(text.back(), '\n');
  // Together with the newline at the end, a count of two means two complete lines and nothing
  // after them.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
  EXPECT_EQ(text, expectedBanner("STEREO"));
}

// Each reason for the usage screen is tried alone: the first case has none of them, and each later
// case but the empty one adds or removes a single thing.
TEST(Usage, ConditionFollowsStatusNamesAndHelp) {
  struct Case {
    int status;
    std::map<int, std::string> filled;
    bool usage;
  };
  const Case cases[] = {
      {0, {{kSlotInput, "in"}, {kSlotOutput, "out"}}, false},
      {1, {{kSlotInput, "in"}, {kSlotOutput, "out"}}, true},
      {0, {{kSlotInput, "in"}}, true},
      {0, {{kSlotOutput, "out"}}, true},
      {0, {}, true},
      {0, {{kSlotInput, "in"}, {kSlotOutput, "out"}, {kSlotHelp, ">"}}, true},
      {0, {{kSlotInput, "in"}, {kSlotOutput, "out"}, {kSlotQuestion, ">"}}, true},
  };
  // The loop runs by index so that a failure can name its case by number, as the slot maps have no
  // short text to print.
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(usageRequested(cases[i].status, makeSlots(cases[i].filled)), cases[i].usage)
        << "case " << i;
  }
}

// The two streams are checked separately: the error goes to err, while its empty line goes to out
// ahead of the screen. Asking for help suppresses the missing-name error even when no name was
// given at all.
TEST(Usage, PrintsMissingNameErrorsAndTheScreen) {
  struct Case {
    std::map<int, std::string> filled;
    std::string out;
    std::string err;
  };
  const std::string screen = expectedUsageScreen("STEREO");
  // Without an input name the message speaks of both names, even when the output slot is filled,
  // as the third case shows.
  const Case cases[] = {
      {{{kSlotInput, "in"}}, "\n" + screen, "ERROR: missing output filename.\n"},
      {{}, "\n" + screen, "ERROR: missing input and output filename.\n"},
      {{{kSlotOutput, "out"}}, "\n" + screen, "ERROR: missing input and output filename.\n"},
      {{{kSlotQuestion, ">"}}, screen, ""},
      {{{kSlotHelp, ">"}, {kSlotInput, "in"}}, screen, ""},
      // Refused arguments with both names: the screen alone (the parser has said why).
      {{{kSlotInput, "in"}, {kSlotOutput, "out"}}, screen, ""},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    CapturedFile out;
    CapturedFile err;
    printUsage(out.file(), err.file(), "STEREO", RunSettings{}, makeSlots(cases[i].filled));
    EXPECT_EQ(out.text(), cases[i].out) << "case " << i;
    EXPECT_EQ(err.text(), cases[i].err) << "case " << i;
  }
}

// The screen shows current values, not fixed defaults. The number formats are part of the test:
// the type is padded with a blank to two places, the colour with zeros to nine, and a width in
// pixels carries the letter P.
TEST(Usage, ShowsTheValuesItIsGiven) {
  RunSettings settings;
  settings.patternType = 7;
  settings.patternWidth = 123;
  settings.topBack = 5;
  CapturedFile out;
  CapturedFile err;
  printUsage(out.file(), err.file(), "X", settings, makeSlots({{kSlotQuestion, ">"}}));
  const std::string text = out.text();
  EXPECT_NE(text.find("  /PatT:n [ 7]  pattern"), std::string::npos) << text;
  EXPECT_NE(text.find("  /PSiz:n [P123] pattern"), std::string::npos) << text;
  EXPECT_NE(text.find("  /TopB:n [000000005] top"), std::string::npos) << text;
}

// Conversion stops at the first byte that does not fit, so "12abc" gives 12, and "- 5" gives 0
// because a blank follows the sign.
TEST(Conversion, WorksLikeAtoiAndRefusesOverflow) {
  struct Case {
    std::string text;
    int status;
    int32_t value;
  };
  // The 32-bit limits are tried exactly and one beyond; the negative side reaches one further than
  // the positive. Leading zeros must not count as overflow, however many there are, and the
  // 30-digit number would not fit in 64 bits either.
  const Case cases[] = {
      {"12", 0, 12},
      {"  \t+7", 0, 7},
      {"-3", 0, -3},
      {"12abc", 0, 12},
      {"3x", 0, 3},
      {">", 0, 0},
      {"", 0, 0},
      {"abc", 0, 0},
      {"- 5", 0, 0},
      {"+-5", 0, 0},
      {"007", 0, 7},
      {"2147483647", 0, 2147483647},
      {"-2147483648", 0, INT32_MIN},
      {"2147483648", 1, 0},
      {"-2147483649", 1, 0},
      {"99999999999", 1, 0},
      {"000000000000000000000001", 0, 1},
      {"123456789012345678901234567890", 1, 0},
  };
  for (const Case& c : cases) {
    // The start value differs from every expected result, so a conversion that reports success
    // without storing a value is noticed.
    int32_t value = -99;
    EXPECT_EQ(convertNumber(c.text, value), c.status) << c.text;
    // For a refused number only the status is tested; what value then holds is left open.
    if (c.status == 0) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

// Only the two file names are filled, so no option may touch the settings or print anything. The
// literal numbers pin the defaults themselves, which a comparison with a second RunSettings could
// not do.
TEST(ApplyOptionSlots, EmptySlotsKeepTheDefaults) {
  RunSettings settings;
  std::vector<std::string> slots = makeSlots({{kSlotInput, "in"}, {kSlotOutput, "out"}});
  CapturedFile out;
  CapturedFile err;
  EXPECT_EQ(applyOptionSlots(settings, slots, out.file(), err.file()), 0);
  const RunSettings defaults;
  EXPECT_EQ(settings.patternType, defaults.patternType);
  EXPECT_EQ(settings.patternWidth, 68);
  EXPECT_EQ(settings.stretchAuto, 1);
  EXPECT_EQ(settings.topBack, 90060255);
  EXPECT_EQ(settings.bottomBack, 140095);
  EXPECT_EQ(out.text() + err.text(), "");
}

// One slot, or a pair that belongs together, is filled and one field is read back. Options that
// set two fields, such as /PSiz: and /Stret:, therefore appear in several cases.
TEST(ApplyOptionSlots, SetsEveryField) {
  struct Case {
    std::map<int, std::string> filled;
    int32_t RunSettings::*field;
    int32_t value;
  };
  // When both width slots are filled, the stripe count wins over the pixel width. The value "XZ"
  // must turn stretchAuto off, although it is on by default, because giving letters replaces the
  // default choice.
  const Case cases[] = {
      {{{kSlotPatT, "5"}}, &RunSettings::patternType, 5},
      {{{kSlotPatT, "3x"}}, &RunSettings::patternType, 3},
      {{{kSlotPatT, "abc"}}, &RunSettings::patternType, 0},
      {{{kSlotPatT, ">"}}, &RunSettings::patternType, 0},
      // A pattern file whose name begins with a long number is no pattern type.
      {{{kSlotPatT, "20240101123456.tga"}}, &RunSettings::patternType, 0},
      {{{kSlotPSizP, "30"}}, &RunSettings::patternWidth, 30},
      {{{kSlotPSizP, "30"}}, &RunSettings::widthInStripes, 0},
      {{{kSlotPSizS, "8"}}, &RunSettings::patternWidth, 8},
      {{{kSlotPSizS, "8"}}, &RunSettings::widthInStripes, 1},
      {{{kSlotPSizP, "30"}, {kSlotPSizS, "8"}}, &RunSettings::patternWidth, 8},
      {{{kSlotPSizP, "30"}, {kSlotPSizS, "8"}}, &RunSettings::widthInStripes, 1},
      {{{kSlotPUse, "50"}}, &RunSettings::patternUse, 50},
      {{{kSlotPPos, "3"}}, &RunSettings::patternPos, 3},
      {{{kSlotDens, "-4"}}, &RunSettings::density, -4},
      {{{kSlotRand, "-1"}}, &RunSettings::randomSeed, -1},
      {{{kSlotFocP, ">"}}, &RunSettings::focusPoints, 0},
      {{{kSlotTopF, "0"}}, &RunSettings::topFore, 0},
      {{{kSlotBotF, "1"}}, &RunSettings::bottomFore, 1},
      {{{kSlotTopB, "2"}}, &RunSettings::topBack, 2},
      {{{kSlotBotB, "255255255"}}, &RunSettings::bottomBack, 255255255},
      {{{kSlotStret, "XZ"}}, &RunSettings::stretchZ, 1},
      {{{kSlotStret, "XZ"}}, &RunSettings::stretchAuto, 0},
      {{{kSlotNoRD, ">"}}, &RunSettings::noRandomDots, 1},
      {{{kSlotTrueOut, ">"}}, &RunSettings::trueOut, 1},
      {{{kSlotVInc, ">"}}, &RunSettings::virtualIncrease, 1},
      {{{kSlotInv, ">"}}, &RunSettings::invert, 1},
      {{{kSlotCutOff, ">"}}, &RunSettings::cutOff, 1},
      {{{kSlotHidden, ">"}}, &RunSettings::hidden, 1},
      {{{kSlotDouble, ">"}}, &RunSettings::doubleRes, 1},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    RunSettings settings;
    std::vector<std::string> slots = makeSlots(cases[i].filled);
    CapturedFile out;
    CapturedFile err;
    // A number too long for /PatT: must also return 0 here, unlike one in any other numeric option
    // tested below.
    EXPECT_EQ(applyOptionSlots(settings, slots, out.file(), err.file()), 0) << "case " << i;
    EXPECT_EQ(settings.*cases[i].field, cases[i].value) << "case " << i;
    EXPECT_EQ(err.text(), "") << "case " << i;
  }
}

// One refused number does not end the work: both bad values are reported in a single run, and the
// valid /PUse: is still applied.
TEST(ApplyOptionSlots, RefusesNumbersBeyond32Bits) {
  RunSettings settings;
  std::vector<std::string> slots =
      makeSlots({{kSlotDens, "99999999999"}, {kSlotTopF, "-3000000000"}, {kSlotPUse, "7"}});
  CapturedFile out;
  CapturedFile err;
  EXPECT_EQ(applyOptionSlots(settings, slots, out.file(), err.file()), 1);
  EXPECT_EQ(err.text(),
            "ERROR: The value '99999999999' of option /Dens: does not fit in 32 bits.\n"
            "ERROR: The value '-3000000000' of option /TopF: does not fit in 32 bits.\n");
  // A refused number leaves its field as it was, here at the default of 45.
  EXPECT_EQ(settings.density, 45);
  EXPECT_EQ(settings.patternUse, 7);
}

// The expected state of the six letters, in the column order A, X, Y, R, P, Z, and the exact
// warnings.
struct StretchCase {
  std::string text;
  int32_t a, x, y, r, p, z;
  std::string warnings;
};

// "AbcX" is upper-cased to "ABCX". Taking A moves X to the front and leaves "XBC"; taking X moves
// C there and leaves "CB", the text in the warning. In "ZZ" only the first Z is taken, so the
// repeat is reported as unknown.
const StretchCase kStretchCases[] = {
    {"A", 1, 0, 0, 0, 0, 0, ""},
    {"xyq", 0, 1, 1, 0, 0, 0, "WARNING: Unknown '/Stret=' option(s) 'Q' ignored.\n"},
    {"AQX", 1, 1, 0, 0, 0, 0, "WARNING: Unknown '/Stret=' option(s) 'Q' ignored.\n"},
    {"ZZ", 0, 0, 0, 0, 0, 1, "WARNING: Unknown '/Stret=' option(s) 'Z' ignored.\n"},
    // Found letters are replaced by the last character, so leftovers come shuffled.
    {"AbcX", 1, 1, 0, 0, 0, 0, "WARNING: Unknown '/Stret=' option(s) 'CB' ignored.\n"},
    {"PXR", 0, 0, 0, 0, 1, 0,
     "WARNING: The stretching option 'P' and 'X' may not be used together.\n"
     "         Option 'X' ignored.\n"
     "WARNING: The stretching option 'R' has no effect without the 'X' option.\n"
     "         Option 'R' ignored.\n"},
    {"YR", 0, 0, 1, 0, 0, 0,
     "WARNING: The stretching option 'Y' and 'R' may not be used together.\n"
     "         Option 'R' ignored.\n"},
    {"R", 0, 0, 0, 0, 0, 0,
     "WARNING: The stretching option 'R' has no effect without the 'X' option.\n"
     "         Option 'R' ignored.\n"},
    {"xr", 0, 1, 0, 1, 0, 0, ""},
    {"azyxrp", 1, 0, 1, 0, 1, 1,
     "WARNING: The stretching option 'P' and 'X' may not be used together.\n"
     "         Option 'X' ignored.\n"
     "WARNING: The stretching option 'Y' and 'R' may not be used together.\n"
     "         Option 'R' ignored.\n"},
    // An empty value switches all stretching off, without a warning.
    {">", 0, 0, 0, 0, 0, 0, ""},
};

TEST(StretchLetters, SetsLettersAndWarns) {
  for (const StretchCase& c : kStretchCases) {
    RunSettings settings;
    // The parser shortens the text it is given, so it gets a copy and the case keeps its own for
    // the failure messages.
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

// Letters without a Z do not switch off a Z that is already set, because the parser clears only
// the image letters before it reads the text.
TEST(StretchLetters, LeavesAnEarlierZAlone) {
  RunSettings settings;
  settings.stretchZ = 1;
  std::string text = "X";
  CapturedFile out;
  parseStretchLetters(settings, text, out.file());
  EXPECT_EQ(settings.stretchZ, 1);
  EXPECT_EQ(settings.stretchX, 1);
}

// The number is read in groups of three decimal digits from the right, so 140095 has no red: 0,
// 140, 95. Division truncates towards zero, which gives every group of a negative number the minus
// sign: -1234567 becomes -1, -234, -567. Values above 255 come through unchanged.
TEST(Colour, DecodesRrrgggbbb) {
  struct Case {
    int32_t value;
    Colour colour;
  };
  const Case cases[] = {
      {255248000, {255, 248, 0}}, {90060255, {90, 60, 255}},   {140095, {0, 140, 95}},
      {0, {0, 0, 0}},             {999999999, {999, 999, 999}}, {-1234567, {-1, -234, -567}},
      {255255255, {255, 255, 255}}, {INT32_MAX, {2147, 483, 647}}, {INT32_MIN, {-2147, -483, -648}},
  };
  for (const Case& c : cases) {
    // Starting from 7, 7, 7 shows up a component that was never written, even where the expected
    // value is 0.
    Colour colour{7, 7, 7};
    decodeColour(c.value, colour);
    EXPECT_EQ(colour, c.colour) << c.value;
  }
}

// The file "scene" is created and "nothing" is not, so the open test has one name that opens and
// one that does not.
TEST(DefaultExtension, AppendsToNamesWithoutADot) {
  TempDir dir;
  writeFileBytes(dir.file("scene"), "x");
  const std::string existing = dir.file("scene");
  const std::string missing = dir.file("nothing");
  struct Case {
    std::string name;
    int openTest;
    std::string result;
  };
  // Without the open test, even an existing file gets the extension. A dot in a directory does not
  // count, with either separator, while any dot in the last component does, so "pic.v2" stays as
  // it is.
  const Case cases[] = {
      {existing, 1, existing},
      {existing, 0, existing + ".TGA"},
      {missing, 1, missing + ".TGA"},
      {"out", 0, "out.TGA"},
      {"scene.tga", 0, "scene.tga"},
      {"pic.v2", 1, "pic.v2"},
      {"C:\\IMG.D\\scene", 0, "C:\\IMG.D\\scene.TGA"},
      {"dir.d/scene", 0, "dir.d/scene.TGA"},
      {"dir/sub.x/name.y", 0, "dir/sub.x/name.y"},
      {">", 1, ">.TGA"},
  };
  for (const Case& c : cases) {
    // The function changes the name in place, so the original is kept for the failure message.
    std::string name = c.name;
    addDefaultExtension(name, ".TGA", c.openTest);
    EXPECT_EQ(name, c.result) << c.name << " open test " << c.openTest;
  }
}

}  // namespace
