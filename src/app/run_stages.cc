/*
 * Copies values out of the settings and the plan into the option record each stage takes, and
 * starts the row loop with them. Strip width, pattern type, stretching and true colour exist in
 * both places; here they come from the plan, because the settings still hold what was typed.
 * runRows assembles the pattern and link options itself before it enters the loop.
 */
#include "app/run_stages.h"

#include "engine/row_loop.h"

FloatDepthOptions floatDepthOptionsOf(const RunSettings& settings) {
  FloatDepthOptions options;
  options.distance = settings.distance;
  options.hasFar = settings.farGiven;
  options.far = settings.farValue;
  return options;
}

DepthScaleOptions depthScaleOptionsOf(const RunSettings& settings, const RunPlan& plan) {
  DepthScaleOptions options;
  options.patternWidth = plan.stretch.patternWidth;
  options.patternUse = settings.patternUse;
  options.oversampleFactor = plan.rows.oversampleFactor;
  options.stretchZ = plan.stretch.stretchZ;
  options.invert = settings.invert;
  return options;
}

// The result holds a pointer into `state`, so it may be used only while `state` stays alive and in
// place.
PatternSource patternSourceOf(const RunState& state) {
  const RunPlan& plan = state.plan;
  PatternSource source;
  source.patternType = plan.patternType;
  source.density = state.settings.density;
  source.image.patternWidth = plan.stretch.patternWidth;
  source.image.stretchX = plan.stretch.stretchX;
  source.image.stretchY = plan.stretch.stretchY;
  source.image.stretchRatio = plan.stretch.stretchRatio;
  source.patternImage = &state.patternImage;
  source.ramps = plan.colourRamps;
  // The height image's own row count, which can differ from plan.rows.outHeight.
  source.pictureRows = state.headers.heightImage.height;
  return source;
}

LinkOptions linkOptionsOf(const RunSettings& settings, const RunPlan& plan) {
  // linkGeometry supplies the whole record first; run after the assignments below, it would
  // overwrite them.
  LinkOptions options = linkGeometry(plan.rows);
  options.patternPos = settings.patternPos;
  options.hidden = settings.hidden;
  options.fillFromFillRow = settings.noRandomDots;
  options.mirrorFillRow = plan.stretch.mirrorFillRow;
  return options;
}

void prepareOutputImage(OutputImage& outputImage, const RunPlan& plan) {
  outputImage.trueColour = plan.trueOut;
  // Both fit in 16 bits: checkPatternGeometry refused anything larger.
  outputImage.width = static_cast<int32_t>(plan.rows.outWidth);
  outputImage.height = static_cast<int32_t>(plan.rows.outHeight);
}

RowLoopResult runRows(RunState& state, KeyInput& keys, Progress& progress) {
  const RowPlan& plan = state.plan.rows;
  const PatternSource pattern = patternSourceOf(state);
  const LinkOptions link = linkOptionsOf(state.settings, state.plan);
  // heightRows is dereferenced here, so it must already be set.
  const RowLoopParts parts{
      plan,          pattern,           link,        *state.heightRows, state.depthTable,
      state.rowWork, state.outputImage, state.random};
  return runRowLoop(parts, keys, progress);
}
