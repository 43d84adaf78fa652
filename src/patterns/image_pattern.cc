#include "patterns/image_pattern.h"

#include <cstddef>
#include <cstring>

#include "support/pixel.h"

namespace {

// The pattern-image row that picture row `row` shows.
int32_t selectPatternRow(const ImagePatternOptions& options, int32_t imageWidth,
                         int32_t imageHeight, int32_t pictureRows, int32_t row) {
  // Products are formed in 64 bits: rows and widths of up to 65535 pixels multiply past 2^31.
  if (options.stretchY) {
    // The image is spread over the picture once, first row to first row and last to last. A
    // picture of a single row has no span to spread over and shows the first pattern row.
    if (pictureRows <= 1) return 0;
    return static_cast<int32_t>(int64_t{imageHeight - 1} * row / (pictureRows - 1));
  }
  if (options.stretchRatio) {
    // Rows advance by the factor that stretches the width, so the image keeps its proportions.
    const int64_t scaledRow = int64_t{row} * imageWidth / options.patternWidth;
    return static_cast<int32_t>(scaledRow % imageHeight);
  }
  return row % imageHeight;
}

}  // namespace

void imagePatternRow(uint8_t* buffer, int32_t w, int32_t row, const ImagePatternOptions& options,
                     const Image& image, int32_t pictureRows) {
  const int32_t patternRow = selectPatternRow(options, image.width, image.height, pictureRows, row);
  const uint8_t* source = imageRow(image, patternRow);

  if (!options.stretchX) {
    std::memcpy(buffer, source, 3 * static_cast<size_t>(w));
    return;
  }
  // Nearest neighbour with both ends kept: pixel 0 shows image pixel 0 and the last pixel the last
  // image pixel. A one-pixel strip has no span and takes image pixel 0 alone.
  const int64_t imageSpan = image.width - 1;
  const int64_t stripSpan = w - 1;
  for (int32_t i = 0; i < w; ++i) {
    const int64_t sourcePixel = i == 0 ? 0 : i * imageSpan / stripSpan;
    copyPixel(buffer + 3 * static_cast<size_t>(i), source + 3 * sourcePixel);
  }
}
