#include "app/run_plan.h"

#include "app/run_decisions.h"

namespace {

// The row geometry's options, once the strip width and the focus points are decided.
RowPlanOptions rowPlanOptionsOf(const RunSettings& settings, const PictureHeaders& headers,
                                const RunPlan& plan) {
  RowPlanOptions options;
  options.patternWidth = plan.stretch.patternWidth;
  options.patternPos = settings.patternPos;
  options.virtualIncrease = settings.virtualIncrease;
  options.doubleRes = settings.doubleRes;
  options.cutOff = settings.cutOff;
  options.focusPoints = plan.focusPoints;
  options.fillRow = settings.noRandomDots;
  options.imagePattern = plan.patternType == 0;
  options.patternImageWidth = headers.patternImage.width;
  return options;
}

}  // namespace

RunPlan planRun(const RunSettings& settings, const PictureHeaders& headers, std::time_t now) {
  RunPlan plan;
  plan.patternType = correctedPatternType(settings);
  plan.trueOut = trueColourOutput(settings, plan.patternType);
  plan.randomSeed = takeRandomSeed(settings, now);
  plan.colourRamps = decodeColourRamps(settings);

  const int32_t stripWidth = convertStripeCount(settings, headers.heightImage.width);
  if (plan.patternType == 0) {
    plan.stretch = decidePatternStretch(settings, headers, stripWidth);
    if (plan.stretch.warnTooNarrow) {
      plan.stretchWarnings.push_back(RunWarning::kPatternImageTooNarrow);
    }
  } else {
    plan.stretch = generatedPatternStrip(settings, stripWidth);
  }

  // A focus band above a picture cut to the height image would have no strip to focus on: under
  // /CutOff the discs go into the picture instead.
  plan.focusPoints = settings.focusPoints;
  if (settings.cutOff && settings.focusPoints == 1) {
    plan.focusPoints = 2;
    plan.optionWarnings.push_back(RunWarning::kCutOffWithFocusBand);
  }
  if (settings.hidden && settings.patternPos == 2) {
    plan.optionWarnings.push_back(RunWarning::kHiddenWithCentreStrip);
  } else if (settings.hidden && settings.patternPos == 3) {
    plan.optionWarnings.push_back(RunWarning::kHiddenWithRightStrip);
  }

  plan.rows = planRows(rowPlanOptionsOf(settings, headers, plan), headers.heightImage.width,
                       headers.heightImage.height);
  return plan;
}
