/*
 * Maps each warning value to its fixed text and writes a list of them to a stream.
 */
#include "app/run_warnings.h"

const char* warningText(RunWarning warning) {
  switch (warning) {
    case RunWarning::kPatternImageTooNarrow:
      return "WARNING: Pattern input image too small in width. Stretching option 'X' assumed.\n";
    case RunWarning::kCutOffWithFocusBand:
      return "WARNING: 'CutOff' option may not be used with 'FocP=1'. '/FocP=2' assumed.\n";
    case RunWarning::kHiddenWithCentreStrip:
      return "WARNING: combining '/Hidden' and '/PPos=2' may cause funny results.\n"
             "         You should better use it with the '/PPos=1' option.\n";
    case RunWarning::kHiddenWithRightStrip:
      return "WARNING: the '/Hidden' option has no effect with '/PPos=3'.\n";
  }
  // Reached only by a value outside the enumerators, for which nothing is printed. Without a
  // default case, compilers can point out an enumerator that has no text.
  return "";
}

void printWarnings(const std::vector<RunWarning>& warnings, std::FILE* out) {
  for (const RunWarning warning : warnings) std::fputs(warningText(warning), out);
}
