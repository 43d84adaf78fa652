/*
 * Turns float samples into 16-bit grey in two passes: scanRow widens the range over the rows, then
 * toGrey16 maps each value by it. Both ask isHeight, so a rejected value neither stretches the
 * range nor gets a level.
 */
#include "formats/float_heights.h"

#include <cmath>

namespace {

constexpr double kNearest = 65535.0;
constexpr double kSteps = kNearest - 1.0;  // from the farthest height, 1, to the nearest

}  // namespace

bool FloatHeights::isHeight(float value) const {
  if (!std::isfinite(value)) return false;
  if (!options_.hasFar) return true;
  // A value equal to far is still a height.
  return options_.distance ? value <= options_.far : value >= options_.far;
}

void FloatHeights::scanRow(const float* row, int32_t width) {
  for (int32_t i = 0; i < width; ++i) {
    const float value = row[i];
    if (!isHeight(value)) continue;
    // The first height sets both ends, so the initial zeros never count as heights.
    if (!found_) {
      low_ = high_ = value;
      found_ = true;
    } else if (value < low_) {
      low_ = value;
    } else if (value > high_) {
      high_ = value;
    }
  }
}

void FloatHeights::toGrey16(const float* row, int32_t width, uint8_t* grey) const {
  // The span is formed in double precision: the difference of two floats always fits.
  const double span = high_ - low_;
  const double scale = span > 0.0 ? kSteps / span : 0.0;
  for (int32_t i = 0; i < width; ++i) {
    const float value = row[i];
    uint32_t level = 0;
    if (isHeight(value)) {
      const double nearness = options_.distance ? high_ - value : value - low_;
      // With heights from 2 to 4, a value of 3 gives 1 + floor(32767.5) = 32768.
      const double mapped = span > 0.0 ? 1.0 + std::floor(nearness * scale + 0.5) : kNearest;
      level = static_cast<uint32_t>(mapped < 1.0 ? 1.0 : mapped > kNearest ? kNearest : mapped);
    }
    grey[2 * i] = static_cast<uint8_t>(level & 0xFF);
    grey[2 * i + 1] = static_cast<uint8_t>(level >> 8);
  }
}
