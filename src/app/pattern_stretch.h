#pragma once

#include <cstdio>

#include "app/run_state.h"

// For pattern type 0, once the pattern image is read: applies the automatic stretching rules
// (when stretchAuto is set) and then the adjustment steps, which may change patternWidth, set
// narrowPattern and stretch letters, and print the stretch warning. Afterwards a strip wider
// than the pattern image always has stretchX set.
// REQUIRES: patternImage.width >= 1.
void decidePatternStretch(RunState& state);

// The same, printing the stretch warning to `warnings` instead of standard error.
void decidePatternStretch(RunState& state, std::FILE* warnings);
