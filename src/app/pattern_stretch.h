#pragma once

#include "app/run_state.h"

// For pattern type 0, once the pattern image is read: applies the automatic stretching rules
// (when stretchAuto is 1) and then the adjustment steps, which may change patternWidth, set
// narrowPattern and stretch letters, and print the stretch warning.
void decidePatternStretch(RunState& state);
