/*
 * Checks which argument the scan picks and the exact text printed for it. Answers are captured in
 * a file object and compared whole, so extra or missing output fails too.
 */
#include "app/long_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/captured_file.h"
#include "testing/command_line_text.h"

namespace {

LongOption find(std::vector<const char*> args) {
  // The scan starts at index 1, so without this entry the first argument under test would be
  // skipped.
  args.insert(args.begin(), "stereogram");
  return findLongOption(static_cast<int>(args.size()), args.data());
}

TEST(LongOptions, FoundBeforeADoubleDashOnly) {
  EXPECT_EQ(find({}), LongOption::kNone);
  EXPECT_EQ(find({"in.tga", "out.tga"}), LongOption::kNone);
  EXPECT_EQ(find({"--help"}), LongOption::kHelp);
  // The earlier argument wins, whichever option it is.
  EXPECT_EQ(find({"in.tga", "--version", "--help"}), LongOption::kVersion);
  EXPECT_EQ(find({"/PatT:3", "--help", "in", "out"}), LongOption::kHelp);
  EXPECT_EQ(find({"--", "--help"}), LongOption::kNone);  // a file named --help
  // Matching is exact: case, both dashes and full length count.
  EXPECT_EQ(find({"--HELP", "-help", "--versions"}), LongOption::kNone);
}

TEST(LongOptions, AnswersWithTheBannerAndForHelpTheUsageScreen) {
  CapturedFile help;
  answerLongOption(LongOption::kHelp, help.file(), "STEREOGRAM");
  EXPECT_EQ(help.text(), expectedBanner("STEREOGRAM") + expectedUsageScreen("STEREOGRAM"));
  CapturedFile version;
  answerLongOption(LongOption::kVersion, version.file(), "STEREOGRAM");
  EXPECT_EQ(version.text(), expectedBanner("STEREOGRAM"));
}

}  // namespace
