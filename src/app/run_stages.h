#pragma once

#include <cstdint>

#include "app/run_plan.h"
#include "app/run_settings.h"
#include "app/run_state.h"
#include "depth/depth_scale.h"
#include "engine/key_input.h"
#include "engine/link_row.h"
#include "engine/progress.h"
#include "engine/row_loop.h"
#include "formats/float_heights.h"
#include "formats/output_image.h"
#include "patterns/pattern_types.h"
#include "support/status.h"

// What each stage of a run takes, drawn from the settings and the plan: every stage gets only
// what it uses.

// How a float depth map's values are read.
FloatDepthOptions floatDepthOptionsOf(const RunSettings& settings);

// The depth range scaling's options.
DepthScaleOptions depthScaleOptionsOf(const RunSettings& settings, const RunPlan& plan);

// What the pattern strips are made from. The source points at state.patternImage.
PatternSource patternSourceOf(const RunState& state);

// How every row is linked.
LinkOptions linkOptionsOf(const RunSettings& settings, const RunPlan& plan);

// The output record before it is created: grey or true colour, and the rows' size.
// REQUIRES: the plan fits the file (checkPatternGeometry).
void prepareOutputImage(OutputImage& outputImage, const RunPlan& plan);

// Runs the row loop over the run's rows and output. Returns what runRowLoop returns, with the
// failure of a height row that could not be read in `readFailure`.
// REQUIRES: the row work prepared for the plan, the output created, the depth table built.
RowLoopResult runRows(RunState& state, KeyInput& keys, Progress& progress);
