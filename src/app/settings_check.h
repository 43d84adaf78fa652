#pragma once

#include <cstdint>
#include <cstdio>

#include "app/run_plan.h"
#include "app/run_settings.h"

// Refuses the values that need no image: /PUse: outside 0..99, /PPos: other than 1, 2 or 3, and a
// /PSiz:S stripe count below 1 (before it is divided by). Returns 0, or 1 after an "ERROR: " line
// on err for each value refused.
int checkOptionRanges(const RunSettings& settings, std::FILE* err);

// Refuses what is only known once the plan has made the pattern width final (after the stripe
// conversion and the pattern image's adjustment): a strip below 6 pixels (naming /Stret:P when
// the strip took the pattern image's width), a strip narrower than the pattern type needs (20
// pixels for type 6), and an output, or under /CutOff the uncut row, wider or taller than 65535
// pixels. Returns 0, or 1 after an "ERROR: " line on err for each value refused.
// REQUIRES: plan is the settings' plan.
int checkPatternGeometry(const RunSettings& settings, const RunPlan& plan, std::FILE* err);
