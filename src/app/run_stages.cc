#include "app/run_stages.h"

#include "engine/row_loop.h"

RowPlanOptions rowPlanOptionsOf(const RunSettings& settings, const Image& patternImage) {
  RowPlanOptions options;
  options.patternWidth = settings.patternWidth;
  options.patternPos = settings.patternPos;
  options.virtualIncrease = settings.virtualIncrease;
  options.doubleRes = settings.doubleRes;
  options.cutOff = settings.cutOff;
  options.focusPoints = settings.focusPoints;
  options.fillRow = settings.noRandomDots;
  options.imagePattern = settings.patternType == 0;
  options.patternImageWidth = patternImage.width;
  return options;
}

RowPlan planRunRows(const RunState& state) {
  return planRows(rowPlanOptionsOf(state.settings, state.patternImage), state.heightShape.width,
                  state.heightShape.height);
}

DepthScaleOptions depthScaleOptionsOf(const RunSettings& settings, const RowPlan& plan) {
  DepthScaleOptions options;
  options.patternWidth = settings.patternWidth;
  options.patternUse = settings.patternUse;
  options.oversampleFactor = plan.oversampleFactor;
  options.stretchZ = settings.stretchZ;
  options.invert = settings.invert;
  return options;
}

PatternSource patternSourceOf(const RunState& state) {
  const RunSettings& settings = state.settings;
  PatternSource source;
  source.patternType = settings.patternType;
  source.density = settings.density;
  source.image.patternWidth = settings.patternWidth;
  source.image.stretchX = settings.stretchX;
  source.image.stretchY = settings.stretchY;
  source.image.stretchRatio = settings.stretchRatio;
  source.patternImage = &state.patternImage;
  source.ramps = state.colourRamps;
  source.pictureRows = state.heightShape.height;
  return source;
}

LinkOptions linkOptionsOf(const RunSettings& settings, const RowPlan& plan) {
  LinkOptions options = linkGeometry(plan);
  options.patternPos = settings.patternPos;
  options.hidden = settings.hidden;
  options.fillFromFillRow = settings.noRandomDots;
  options.narrowPattern = settings.narrowPattern;
  return options;
}

RowLoopResult runRows(RunState& state, KeyInput& keys, Progress& progress) {
  const RowPlan& plan = state.rowPlan;
  const PatternSource pattern = patternSourceOf(state);
  const LinkOptions link = linkOptionsOf(state.settings, plan);
  const RowLoopParts parts{
      plan,          pattern,           link,        *state.heightRows, state.depthTable,
      state.rowWork, state.outputImage, state.random};
  return runRowLoop(parts, keys, progress);
}
