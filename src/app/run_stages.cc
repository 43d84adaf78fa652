#include "app/run_stages.h"

#include "engine/row_loop.h"

RowPlanOptions rowPlanOptionsOf(const RunSettings& settings, const Image& patternImage) {
  RowPlanOptions options;
  options.patternWidth = settings.patternWidth;
  options.patternPos = settings.patternPos;
  options.virtualIncrease = settings.virtualIncrease == 1;
  options.doubleRes = settings.doubleRes == 1;
  options.cutOff = settings.cutOff == 1;
  options.focusPoints = settings.focusPoints;
  options.fillRow = settings.noRandomDots == 1;
  options.imagePattern = settings.patternType == 0;
  options.patternImageWidth = patternImage.width;
  return options;
}

RowPlan planRunRows(const RunState& state) {
  return planRows(rowPlanOptionsOf(state.settings, state.patternImage), state.heightImage.width,
                  state.heightImage.height);
}

DepthScaleOptions depthScaleOptionsOf(const RunSettings& settings, const RowPlan& plan) {
  DepthScaleOptions options;
  options.patternWidth = settings.patternWidth;
  options.patternUse = settings.patternUse;
  options.oversampleFactor = plan.oversampleFactor;
  options.stretchZ = settings.stretchZ == 1;
  options.invert = settings.invert == 1;
  return options;
}

PatternSource patternSourceOf(const RunState& state) {
  const RunSettings& settings = state.settings;
  PatternSource source;
  source.patternType = settings.patternType;
  source.density = settings.density;
  source.image.patternWidth = settings.patternWidth;
  source.image.stretchX = settings.stretchX == 1;
  source.image.stretchY = settings.stretchY == 1;
  source.image.stretchRatio = settings.stretchRatio == 1;
  source.patternImage = &state.patternImage;
  source.ramps = state.colourRamps;
  source.pictureRows = state.heightImage.height;
  return source;
}

LinkOptions linkOptionsOf(const RunSettings& settings, const RowPlan& plan) {
  LinkOptions options = linkGeometry(plan);
  options.patternPos = settings.patternPos;
  options.hidden = settings.hidden == 1;
  options.fillFromFillRow = settings.noRandomDots == 1;
  options.narrowPattern = settings.narrowPattern == 1;
  return options;
}

int32_t runRows(RunState& state, KeyInput& keys, std::FILE* console) {
  const RowPlan& plan = state.rowPlan;
  const PatternSource pattern = patternSourceOf(state);
  const LinkOptions link = linkOptionsOf(state.settings, plan);
  const RowLoopParts parts{plan,
                           pattern,
                           link,
                           state.heightImage,
                           state.depthMapping,
                           state.lineBuffer,
                           state.depthRow,
                           state.fillRow,
                           state.outputImage,
                           state.random};
  return runRowLoop(parts, keys, console);
}
