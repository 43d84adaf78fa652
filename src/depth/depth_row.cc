#include "depth/depth_row.h"

#include <cstring>

namespace {

// The quotient in 16 bits, and no lower than 0. The numerator is formed in 64 bits because
// depthOffset is a field like any other here: no value of it may overflow the subtraction.
inline int16_t depthOf(int64_t scaledHeight, int64_t offset, int64_t scale) {
  const auto depth = static_cast<int16_t>((scaledHeight - offset) / scale);
  return depth < 0 ? int16_t{0} : depth;
}

}  // namespace

void convertDepthRow(const TgaImage& heightImage, int16_t* depthRow, int32_t row, int32_t invert) {
  // The row's bytes go into depthRow's own storage; unsigned char may alias the int16_t values.
  auto* bytes = reinterpret_cast<unsigned char*>(depthRow);
  const size_t rowBytes = static_cast<size_t>(heightImage.rowBytes);
  std::memcpy(bytes, heightImage.pixels.data() + static_cast<size_t>(row) * rowBytes, rowBytes);

  const int64_t offset = heightImage.depthOffset;
  const int64_t scale = heightImage.depthScale;
  const int32_t width = heightImage.width;
  const bool inverted = invert == 1;
  switch (heightImage.greyBytes) {
    case 1:
      // Each 1-byte value becomes 2 bytes: from the right end, value i lands on bytes 2i and
      // 2i + 1, both at or beyond byte i and so already read.
      for (int32_t i = width - 1; i >= 0; --i) {
        const int32_t v = bytes[i];
        depthRow[i] = depthOf(static_cast<int64_t>(inverted ? 255 - v : v) * 1000, offset, scale);
      }
      break;
    case 2:
      for (int32_t i = 0; i < width; ++i) {
        const int32_t g = bytes[2 * i] + 256 * bytes[2 * i + 1];
        depthRow[i] = g == 0 ? int16_t{0} : depthOf(inverted ? 65535 - g : g, offset, scale);
      }
      break;
    case 3:
      // From the left end: value i takes bytes 2i and 2i + 1, which lie before byte 3i + 3.
      for (int32_t i = 0; i < width; ++i) {
        const unsigned char* p = bytes + 3 * static_cast<size_t>(i);
        const int32_t g = p[0] + 256 * p[1] + 65536 * p[2];
        depthRow[i] = g == 0 ? int16_t{0} : depthOf(inverted ? 16777215 - g : g, offset, scale);
      }
      break;
    default:
      for (int32_t i = 0; i < width; ++i) {
        const unsigned char* p = bytes + 3 * static_cast<size_t>(i);
        const int32_t u = 17 * p[1] + 4 * p[0] + 9 * p[2];  // blue, green, red
        depthRow[i] = depthOf(static_cast<int64_t>(inverted ? 7650 - u : u) * 1000, offset, scale);
      }
      break;
  }
}
