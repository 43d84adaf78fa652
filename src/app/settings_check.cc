/*
 * Two checks refuse settings the program cannot work with, one before and one after the plan for
 * the run exists. The first looks only at option values, so it can run before a picture is read
 * and before a stripe count is used as a divisor. The second judges the final widths and heights
 * in the plan. Neither stops at its first finding: each refusal writes its own line and leaves the
 * status at 1.
 */
#include "app/settings_check.h"

#include "image/image.h"
#include "patterns/pattern_types.h"

int checkOptionRanges(const RunSettings& settings, std::FILE* err) {
  int status = 0;
  if (settings.patternUse < 0 || settings.patternUse > 99) {
    std::fprintf(err, "ERROR: /PUse:%i is out of range: the usage percentage must be 0 to 99.\n",
                 settings.patternUse);
    status = 1;
  }
  if (settings.patternPos < 1 || settings.patternPos > 3) {
    std::fprintf(err, "ERROR: /PPos:%i is out of range: the pattern position must be 1, 2 or 3.\n",
                 settings.patternPos);
    status = 1;
  }
  // In pixel mode a width below 1 passes here and is left to checkPatternGeometry, which sees the
  // final width.
  if (settings.widthInStripes && settings.patternWidth < 1) {
    std::fprintf(err, "ERROR: /PSiz:S%i is out of range: the stripe count must be at least 1.\n",
                 settings.patternWidth);
    status = 1;
  }
  return status;
}

int checkPatternGeometry(const RunSettings& settings, const RunPlan& plan, std::FILE* err) {
  int status = 0;
  // The type comes from the plan and not from the settings, so the limit matches the pattern that
  // the plan will draw.
  const PatternType& type = patternType(plan.patternType);
  const int32_t patternWidth = plan.stretch.patternWidth;
  const RowPlan& rows = plan.rows;
  if (plan.stretch.stretchAdjustWidth && patternWidth < kMinStripWidth) {
    // The strip took the pattern image's width, so /PSiz: is not where it came from.
    std::fprintf(err,
                 "ERROR: /Stret:P gives a pattern width of %i pixels (the width of the pattern "
                 "image): it must be at least %i pixels.\n",
                 patternWidth, kMinStripWidth);
    status = 1;
  } else if (patternWidth < kMinStripWidth) {
    std::fprintf(err,
                 "ERROR: /PSiz: gives a pattern width of %i pixels: it must be at least %i "
                 "pixels.\n",
                 patternWidth, kMinStripWidth);
    // Reached only when the general minimum is met, so one narrow strip gives one message. With
    // type 6, a width of 5 is reported against 6 pixels, and a width of 19 against 20.
    status = 1;
  } else if (patternWidth < type.minStripWidth) {
    std::fprintf(err,
                 "ERROR: /PatT:%i needs a pattern width of at least %i pixels (/PSiz: gives %i "
                 "pixels).\n",
                 type.number, type.minStripWidth, patternWidth);
    status = 1;
  }
  if (rows.outWidth > kMaxImageDimension) {
    std::fprintf(err,
                 "ERROR: The output would be %lld pixels wide: at most %lld are possible (reduce "
                 "/PSiz: or leave out /Double).\n",
                 static_cast<long long>(rows.outWidth), static_cast<long long>(kMaxImageDimension));
    status = 1;
  }
  // The strip is built even where /CutOff leaves it out of the file, so the uncut row must stay
  // within the same bound: that keeps every width of the engine far from 32-bit overflow.
  if (settings.cutOff && rows.uncutWidth > kMaxImageDimension) {
    std::fprintf(err,
                 "ERROR: /PSiz: gives a pattern width of %i pixels: with the picture the row "
                 "would be %lld pixels wide, even under /CutOff at most %lld are possible.\n",
                 patternWidth, static_cast<long long>(rows.uncutWidth),
                 static_cast<long long>(kMaxImageDimension));
    status = 1;
  }
  // Independent of the width tests, so an output both too wide and too high gets both lines.
  if (rows.outHeight > kMaxImageDimension) {
    std::fprintf(err,
                 "ERROR: The output would be %lld pixels high: at most %lld are possible (leave "
                 "out /Double or use /FocP:0).\n",
                 static_cast<long long>(rows.outHeight),
                 static_cast<long long>(kMaxImageDimension));
    status = 1;
  }
  return status;
}
