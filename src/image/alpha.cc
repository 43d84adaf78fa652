#include "image/alpha.h"

#include <cstddef>

namespace {

// c * a + b * (max - a) <= max * max, so the sum stays below 2^32 for max = 65535.
uint32_t blend(uint32_t value, uint32_t alpha, uint32_t max, ImageRole role) {
  const uint32_t background = role == ImageRole::kHeight ? 0 : max;
  return (value * alpha + background * (max - alpha) + max / 2) / max;
}

}  // namespace

uint8_t compositeByte(uint32_t value, uint32_t alpha, ImageRole role) {
  return static_cast<uint8_t>(blend(value, alpha, 255, role));
}

uint16_t compositeWord(uint32_t value, uint32_t alpha, ImageRole role) {
  return static_cast<uint16_t>(blend(value, alpha, 65535, role));
}

// Each pixel is written at or left of where it was read, and every byte is read before its
// pixel is written, so the rows can be flattened in place from the left.
void compositeBgraRow(uint8_t* row, int32_t width, ImageRole role) {
  for (size_t k = 0; k < static_cast<size_t>(width); ++k) {
    const uint8_t* from = row + 4 * k;
    const uint32_t alpha = from[3];
    const uint8_t blue = compositeByte(from[0], alpha, role);
    const uint8_t green = compositeByte(from[1], alpha, role);
    const uint8_t red = compositeByte(from[2], alpha, role);
    uint8_t* to = row + 3 * k;
    to[0] = blue;
    to[1] = green;
    to[2] = red;
  }
}

void compositeGreyAlphaRow(uint8_t* row, int32_t width, ImageRole role) {
  for (size_t k = 0; k < static_cast<size_t>(width); ++k) {
    row[k] = compositeByte(row[2 * k], row[2 * k + 1], role);
  }
}

void compositeGreyAlpha16Row(uint8_t* row, int32_t width, ImageRole role) {
  for (size_t k = 0; k < static_cast<size_t>(width); ++k) {
    const uint8_t* from = row + 4 * k;
    const uint32_t grey = from[0] | (static_cast<uint32_t>(from[1]) << 8);
    const uint32_t alpha = from[2] | (static_cast<uint32_t>(from[3]) << 8);
    const uint16_t flat = compositeWord(grey, alpha, role);
    row[2 * k] = static_cast<uint8_t>(flat & 0xFF);
    row[2 * k + 1] = static_cast<uint8_t>(flat >> 8);
  }
}
