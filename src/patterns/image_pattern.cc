#include "patterns/image_pattern.h"

#include <cstring>

#include "support/pixel.h"

namespace {

// The pattern-image row that picture row `row` shows.
int32_t selectPatternRow(const RunSettings& settings, int32_t imageWidth, int32_t imageHeight,
                         int32_t heightRows, int32_t row) {
  // Products are formed in 64 bits: rows and widths of up to 65535 pixels multiply past 2^31.
  if (settings.stretchY == 1) {
    // The image is spread over the picture once, first row to first row and last to last. A
    // picture of a single row has no span to spread over and shows the first pattern row.
    if (heightRows <= 1) return 0;
    return static_cast<int32_t>(int64_t{imageHeight - 1} * row / (heightRows - 1));
  }
  if (settings.stretchRatio == 1) {
    // Rows advance by the factor that stretches the width, so the image keeps its proportions.
    const int64_t scaledRow = int64_t{row} * imageWidth / settings.patternWidth;
    return static_cast<int32_t>(scaledRow % imageHeight);
  }
  return row % imageHeight;
}

}  // namespace

void imagePatternRow(RunState& state, uint8_t* strip, int32_t row) {
  const RunSettings& settings = state.settings;
  const Image& image = state.patternImage;
  const int32_t patternWidth = settings.patternWidth;

  const int32_t patternRow =
      selectPatternRow(settings, image.width, image.height, state.heightImage.height, row);
  // The whole row goes to fillRow: it is the strip's source here and the fill source under /NoRD.
  uint8_t* source = state.fillRow.data();
  std::memcpy(source, imageRow(image, patternRow), static_cast<size_t>(image.rowBytes));

  if (settings.stretchX != 1) {
    std::memcpy(strip, source, 3 * static_cast<size_t>(patternWidth));
    return;
  }
  // Nearest neighbour with both ends kept: strip pixel 0 shows image pixel 0 and the last strip
  // pixel the last image pixel. A one-pixel strip has no span and takes image pixel 0 alone.
  const int64_t imageSpan = image.width - 1;
  const int64_t stripSpan = patternWidth - 1;
  for (int32_t i = 0; i < patternWidth; ++i) {
    const int64_t sourcePixel = i == 0 ? 0 : i * imageSpan / stripSpan;
    copyPixel(strip + 3 * static_cast<size_t>(i), source + 3 * sourcePixel);
  }
}
