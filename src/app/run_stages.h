#pragma once

#include <cstdint>

#include "app/run_state.h"
#include "depth/depth_scale.h"
#include "engine/key_input.h"
#include "engine/link_row.h"
#include "engine/progress.h"
#include "engine/row_loop.h"
#include "engine/row_plan.h"
#include "patterns/pattern_types.h"

// What each stage of a run takes, drawn from the run state: every stage gets only what it uses.

// The row geometry's options, once the pattern width is final.
RowPlanOptions rowPlanOptionsOf(const RunSettings& settings, const Image& patternImage);

// The row geometry of the run: the settings' plan for its height image.
RowPlan planRunRows(const RunState& state);

// The depth range scaling's options.
DepthScaleOptions depthScaleOptionsOf(const RunSettings& settings, const RowPlan& plan);

// What the pattern strips are made from. The source points at state.patternImage.
PatternSource patternSourceOf(const RunState& state);

// How every row is linked.
LinkOptions linkOptionsOf(const RunSettings& settings, const RowPlan& plan);

// Runs the row loop over the run's rows and output. Returns what runRowLoop returns.
// REQUIRES: the row work prepared for the plan, the output created, the depth table built.
RowLoopResult runRows(RunState& state, KeyInput& keys, Progress& progress);
