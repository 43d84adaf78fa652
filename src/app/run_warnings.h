#pragma once

#include <cstdio>
#include <vector>

// The warnings that a run's plan can decide. The plan holds them as data; the run driver prints
// them, each with its text, where and when the run reaches them.
enum class RunWarning {
  kPatternImageTooNarrow,  // a strip wider than the pattern image, automatic stretching off
  kCutOffWithFocusBand,    // /CutOff with /FocP:1, which becomes /FocP:2
  kHiddenWithCentreStrip,  // /Hidden with /PPos:2
  kHiddenWithRightStrip,   // /Hidden with /PPos:3, where it does nothing
};

// The text of a warning as printed, its line ends included.
const char* warningText(RunWarning warning);

// Prints the warnings on `out`, in their order.
void printWarnings(const std::vector<RunWarning>& warnings, std::FILE* out);
