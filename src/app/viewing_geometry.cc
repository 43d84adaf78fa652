#include "app/viewing_geometry.h"

#include <cstddef>

#include "app/number_parsing.h"

namespace {

constexpr int64_t kMillion = 1000000;

bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

struct LengthUnit {
  const char* suffix;
  int64_t micrometres;  // in one unit, times 1000 (the number is read in thousandths)
};

constexpr LengthUnit kLengthUnits[] = {{"mm", 1000}, {"cm", 10000}, {"in", kMicrometresPerInch}};

}  // namespace

bool parseLength(const std::string& text, int32_t& micrometres) {
  for (const LengthUnit& unit : kLengthUnits) {
    if (!endsWith(text, unit.suffix)) continue;
    // In thousandths of the unit; the largest number of any unit that stays within 10 m.
    const int64_t largest = int64_t{kLongestLength} * 1000 / unit.micrometres;
    int64_t thousandths = 0;
    if (!parseDecimal(text.substr(0, text.size() - 2), 1000, largest, thousandths)) return false;
    const int64_t length = (thousandths * unit.micrometres + 500) / 1000;
    if (length <= 0 || length > kLongestLength) return false;
    micrometres = static_cast<int32_t>(length);
    return true;
  }
  return false;
}

bool parseResolution(const std::string& text, int32_t& milliDpi) {
  int64_t value = 0;
  if (!parseDecimal(text, 1000, kHighestResolution, value) || value <= 0) return false;
  milliDpi = static_cast<int32_t>(value);
  return true;
}

DepthForm parseDepth(const std::string& text, int32_t& value) {
  std::string number = text;
  if (endsWith(number, "%")) number.pop_back();
  if (parseWholeNumber(number, value) == NumberText::kNumber) return DepthForm::kPercent;
  if (number.size() < text.size()) return DepthForm::kNotADepth;  // "0.3%" is neither form
  if (parseLength(text, value)) return DepthForm::kLength;
  int64_t millionths = 0;
  if (text.find('.') != std::string::npos &&
      parseDecimal(text, kMillion, kMillion - 1, millionths)) {
    value = static_cast<int32_t>(millionths);
    return DepthForm::kFraction;
  }
  return DepthForm::kNotADepth;
}

int64_t stripWidthForResolution(int32_t milliDpi, int32_t eyeSeparation) {
  // pixels = E / 2 x dpi / 25.4 mm: E in micrometres, dpi in thousandths.
  const int64_t divisor = 2 * kMicrometresPerInch * 1000;
  return (int64_t{eyeSeparation} * milliDpi + divisor / 2) / divisor;
}

int32_t depthPercentForDistance(int64_t distance, int64_t viewingDistance) {
  const int64_t divisor = 2 * viewingDistance - distance;
  return static_cast<int32_t>((200 * distance + divisor) / (2 * divisor));
}

int32_t distanceFractionForPercent(int32_t percent) {
  // 2u / (1 + u) with u = percent / 100 is 2 percent / (100 + percent), here in millionths.
  const int64_t divisor = 100 + percent;
  return static_cast<int32_t>((4 * kMillion * percent + divisor) / (2 * divisor));
}
