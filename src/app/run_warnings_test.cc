/*
 * Prints all four warnings in one call to a captured file and compares the whole output at once,
 * so wording, order and line ends are checked together.
 */
#include "app/run_warnings.h"

#include <gtest/gtest.h>

#include "testing/captured_file.h"

namespace {

TEST(RunWarnings, PrintsEachTextInOrder) {
  CapturedFile out;
  printWarnings({RunWarning::kPatternImageTooNarrow, RunWarning::kCutOffWithFocusBand,
                 RunWarning::kHiddenWithCentreStrip, RunWarning::kHiddenWithRightStrip},
                out.file());
  // The centre strip warning takes two lines, so four warnings give five lines.
  EXPECT_EQ(out.text(),
            "WARNING: Pattern input image too small in width. Stretching option 'X' assumed.\n"
            "WARNING: 'CutOff' option may not be used with 'FocP=1'. '/FocP=2' assumed.\n"
            "WARNING: combining '/Hidden' and '/PPos=2' may cause funny results.\n"
            "         You should better use it with the '/PPos=1' option.\n"
            "WARNING: the '/Hidden' option has no effect with '/PPos=3'.\n");
}

}  // namespace
