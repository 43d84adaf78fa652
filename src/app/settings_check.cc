#include "app/settings_check.h"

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
  if (settings.widthInStripes == 1 && settings.patternWidth < 1) {
    std::fprintf(err, "ERROR: /PSiz:S%i is out of range: the stripe count must be at least 1.\n",
                 settings.patternWidth);
    status = 1;
  }
  return status;
}

void outputGeometry(const RunSettings& settings, int32_t heightWidth, int32_t heightHeight,
                    int64_t& width, int64_t& height) {
  width = settings.cutOff == 1 ? int64_t{heightWidth} : int64_t{heightWidth} + settings.patternWidth;
  height = heightHeight;
  // /CutOff turns /FocP:1 into /FocP:2, so it never has the band on top.
  if (settings.focusPoints == 1 && settings.cutOff == 0) height += heightHeight / 30;
  if (settings.doubleRes == 1) {
    width *= 2;
    height *= 2;
  }
}

int checkPatternGeometry(const RunSettings& settings, int32_t heightWidth, int32_t heightHeight,
                         std::FILE* err) {
  int status = 0;
  if (settings.patternType == 0 && settings.stretchAdjustWidth == 1 &&
      settings.patternWidth < kMinPatternWidth) {
    // The strip took the pattern image's width, so /PSiz: is not where it came from.
    std::fprintf(err,
                 "ERROR: /Stret:P gives a pattern width of %i pixels (the width of the pattern "
                 "image): it must be at least %i pixels.\n",
                 settings.patternWidth, kMinPatternWidth);
    status = 1;
  } else if (settings.patternWidth < kMinPatternWidth) {
    std::fprintf(err,
                 "ERROR: /PSiz: gives a pattern width of %i pixels: it must be at least %i "
                 "pixels.\n",
                 settings.patternWidth, kMinPatternWidth);
    status = 1;
  } else if (settings.patternType == 6 && settings.patternWidth < kMinDiscPatternWidth) {
    std::fprintf(err,
                 "ERROR: /PatT:6 needs a pattern width of at least %i pixels (/PSiz: gives %i "
                 "pixels).\n",
                 kMinDiscPatternWidth, settings.patternWidth);
    status = 1;
  }
  int64_t width = 0;
  int64_t height = 0;
  outputGeometry(settings, heightWidth, heightHeight, width, height);
  if (width > kMaxOutputSize) {
    std::fprintf(err,
                 "ERROR: The output would be %lld pixels wide: at most %lld are possible (reduce "
                 "/PSiz: or leave out /Double).\n",
                 static_cast<long long>(width), static_cast<long long>(kMaxOutputSize));
    status = 1;
  }
  // The strip is built even where /CutOff leaves it out of the file, so the uncut row must stay
  // within the same bound: that keeps every width of the engine far from 32-bit overflow.
  const int64_t uncutWidth = (int64_t{heightWidth} + settings.patternWidth) * (settings.doubleRes + 1);
  if (settings.cutOff == 1 && uncutWidth > kMaxOutputSize) {
    std::fprintf(err,
                 "ERROR: /PSiz: gives a pattern width of %i pixels: with the picture the row "
                 "would be %lld pixels wide, even under /CutOff at most %lld are possible.\n",
                 settings.patternWidth, static_cast<long long>(uncutWidth),
                 static_cast<long long>(kMaxOutputSize));
    status = 1;
  }
  if (height > kMaxOutputSize) {
    std::fprintf(err,
                 "ERROR: The output would be %lld pixels high: at most %lld are possible (leave "
                 "out /Double or use /FocP:0).\n",
                 static_cast<long long>(height), static_cast<long long>(kMaxOutputSize));
    status = 1;
  }
  return status;
}
