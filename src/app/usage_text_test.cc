/*
 * Checks the program name, the banner, the usage decision and the usage screen. The printing
 * functions write into CapturedFile objects, whose text is read back and compared, with
 * expectedBanner and expectedUsageScreen giving the full texts. The option slots come from
 * makeSlots, so that a case lists just the slots it fills.
 */
#include "app/usage_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/option_table.h"
#include "testing/captured_file.h"
#include "testing/command_line_text.h"
#include "testing/option_slot_texts.h"
#include "testing/run_program.h"

namespace {

TEST(ProgramName, TakesTheLastComponentWithoutExtension) {
  // The long name has 26 letters and ten digits before its extension; the limit of 30 leaves the
  // letters and 0123. A path that ends in a separator has an empty last component.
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
  // rfind from position 0 can match at the start alone, which makes this a test of the prefix.
  EXPECT_EQ(text.rfind("STEREO V2.0 - ", 0), 0u) << text;
  // Exactly two lines.
  ASSERT_FALSE(text.empty());
  // back() needs a non-empty string, hence the ASSERT before it.
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
  EXPECT_EQ(text, expectedBanner("STEREO"));
}

TEST(Usage, ConditionFollowsStatusNamesAndHelp) {
  struct Case {
    int status;
    std::map<int, std::string> filled;
    bool usage;
  };
  // The first case is the one without a usage screen; those after it refuse an argument, leave out
  // a name or add a help option.
  const Case cases[] = {
      {0, {{kSlotInput, "in"}, {kSlotOutput, "out"}}, false},
      {1, {{kSlotInput, "in"}, {kSlotOutput, "out"}}, true},
      {0, {{kSlotInput, "in"}}, true},
      {0, {{kSlotOutput, "out"}}, true},
      {0, {}, true},
      {0, {{kSlotInput, "in"}, {kSlotOutput, "out"}, {kSlotHelp, ">"}}, true},
      {0, {{kSlotInput, "in"}, {kSlotOutput, "out"}, {kSlotQuestion, ">"}}, true},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(usageRequested(cases[i].status, makeSlots(cases[i].filled)), cases[i].usage)
        << "case " << i;
  }
}

TEST(Usage, PrintsMissingNameErrorsAndTheScreen) {
  struct Case {
    std::map<int, std::string> filled;
    std::string out;
    std::string err;
  };
  const std::string screen = expectedUsageScreen("STEREO");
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
    // New files for each case, so that an earlier case's output cannot count in the next.
    CapturedFile out;
    CapturedFile err;
    printUsage(out.file(), err.file(), "STEREO", RunSettings{}, makeSlots(cases[i].filled));
    EXPECT_EQ(out.text(), cases[i].out) << "case " << i;
    EXPECT_EQ(err.text(), cases[i].err) << "case " << i;
  }
}

TEST(Usage, ShowsTheValuesItIsGiven) {
  RunSettings settings;
  // Values of different lengths: 7 is padded to two places, 123 outgrows them, and 5 is
  // zero-filled to nine digits.
  settings.patternType = 7;
  settings.patternWidth = 123;
  settings.topBack = 5;
  CapturedFile out;
  CapturedFile err;
  // A help option keeps the missing-name errors out of the output.
  printUsage(out.file(), err.file(), "X", settings, makeSlots({{kSlotQuestion, ">"}}));
  const std::string text = out.text();
  EXPECT_NE(text.find("  /PatT:n [ 7]  pattern"), std::string::npos) << text;
  EXPECT_NE(text.find("  /PSiz:n [P123] pattern"), std::string::npos) << text;
  EXPECT_NE(text.find("  /TopB:n [000000005] top"), std::string::npos) << text;
}

}  // namespace
