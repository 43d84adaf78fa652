#include "app/number_parsing.h"

#include <cstddef>

namespace {

bool isWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

int convertNumber(const std::string& text, int32_t& value) {
  size_t i = 0;
  while (i < text.size() && isWhiteSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Accumulated as a magnitude in 64 bits and stopped once past 2^31, so it never overflows.
  int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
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
