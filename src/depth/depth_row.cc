#include "depth/depth_row.h"

#include <cstddef>

#include "image/image.h"

namespace {

// The quotient, no lower than 0. The numerator is formed in 64 bits because the offset is a
// field like any other here: no value of it may overflow the subtraction. The largest quotient,
// a 24-bit height over the scale 1, still fits a DepthValue.
inline DepthValue depthOf(int64_t scaledHeight, int64_t offset, int64_t scale) {
  const auto depth = static_cast<DepthValue>((scaledHeight - offset) / scale);
  return depth < 0 ? DepthValue{0} : depth;
}

}  // namespace

DepthValue depthOfScaledHeight(const DepthMapping& mapping, int64_t scaledHeight) {
  return depthOf(scaledHeight, mapping.offset, mapping.scale);
}

void convertDepthRow(const DepthMapping& mapping, const uint8_t* heights, int32_t width,
                     DepthValue* depthRow) {
  const uint8_t* pixels = heights;
  const int64_t offset = mapping.offset;
  const int64_t scale = mapping.scale;
  const bool invert = mapping.invert;
  // One loop per pixel format, each passing its format as a constant, so that heightValue
  // reduces to that format's arithmetic.
  switch (greyBytes(mapping.layout)) {
    case 1:
      for (int32_t i = 0; i < width; ++i) {
        const int64_t h = heightValue(pixels + i, 1, invert);
        depthRow[i] = depthOf(h * 1000, offset, scale);
      }
      break;
    case 2:
      for (int32_t i = 0; i < width; ++i) {
        const uint8_t* p = pixels + 2 * static_cast<size_t>(i);
        const bool noHeight = (p[0] | p[1]) == 0;
        depthRow[i] = noHeight ? DepthValue{0} : depthOf(heightValue(p, 2, invert), offset, scale);
      }
      break;
    case 3:
      for (int32_t i = 0; i < width; ++i) {
        const uint8_t* p = pixels + 3 * static_cast<size_t>(i);
        const bool noHeight = (p[0] | p[1] | p[2]) == 0;
        depthRow[i] = noHeight ? DepthValue{0} : depthOf(heightValue(p, 3, invert), offset, scale);
      }
      break;
    default:
      for (int32_t i = 0; i < width; ++i) {
        const int64_t h = heightValue(pixels + 3 * static_cast<size_t>(i), 0, invert);
        depthRow[i] = depthOf(h * 1000, offset, scale);
      }
      break;
  }
}
