#include "app/number_parsing.h"

#include <cstddef>

namespace {

bool isWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the optional white space, sign and digits from `i` on, as convertNumber does. Returns 0
// with the value, or 1 when it does not fit in 32 bits; `digits` counts the digits read.
int readNumber(const std::string& text, size_t& i, int32_t& value, size_t& digits) {
  while (i < text.size() && isWhiteSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Accumulated as a magnitude in 64 bits and stopped once past 2^31, so it never overflows.
  int64_t magnitude = 0;
  digits = 0;
  for (; i < text.size() && isDigit(text[i]); ++i, ++digits) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > (int64_t{1} << 31)) {
      value = 0;
      return 1;
    }
  }
  const int64_t result = negative ? -magnitude : magnitude;
  if (result > INT32_MAX) {
    value = 0;
    return 1;
  }
  value = static_cast<int32_t>(result);
  return 0;
}

}  // namespace

int convertNumber(const std::string& text, int32_t& value) {
  size_t i = 0;
  size_t digits = 0;
  return readNumber(text, i, value, digits);
}

NumberText parseWholeNumber(const std::string& text, int32_t& value) {
  size_t i = 0;
  size_t digits = 0;
  int32_t number = 0;
  const bool tooLarge = readNumber(text, i, number, digits) != 0;
  // A number too large is still a number when nothing but digits follow: count them on.
  while (tooLarge && i < text.size() && isDigit(text[i])) ++i;
  if (digits == 0 || i != text.size()) return NumberText::kNotANumber;
  if (tooLarge) return NumberText::kTooLarge;
  value = number;
  return NumberText::kNumber;
}

bool parseDecimal(const std::string& text, int64_t scale, int64_t largest, int64_t& value) {
  int64_t whole = 0;
  size_t i = 0;
  size_t digits = 0;
  // Beyond `largest` the digits still have to be digits, but the value no longer grows (and its
  // product with the scale cannot overflow).
  bool tooLarge = false;
  for (; i < text.size() && isDigit(text[i]); ++i, ++digits) {
    if (!tooLarge) whole = whole * 10 + (text[i] - '0');
    if (whole > largest / scale) tooLarge = true;
  }
  int64_t fraction = 0;  // in units of 1 / scale
  if (i < text.size() && text[i] == '.') {
    ++i;
    int64_t place = scale;
    bool rounded = false;
    for (; i < text.size() && isDigit(text[i]); ++i, ++digits) {
      const int digit = text[i] - '0';
      if (place >= 10) {
        place /= 10;
        fraction += digit * place;
      } else if (!rounded) {
        // The first digit below the unit rounds; the ones after it are read and dropped.
        rounded = true;
        if (digit >= 5) ++fraction;
      }
    }
  }
  if (digits == 0 || i != text.size() || tooLarge) return false;
  const int64_t units = whole * scale + fraction;
  if (units > largest) return false;
  value = units;
  return true;
}
