#pragma once

#include <cstdint>
#include <string>

// atoi-style conversion: leading white space, one optional sign, decimal digits up to the first
// other byte; no digits give 0. Returns 0 with the value, or 1 when it does not fit in 32 bits.
int convertNumber(const std::string& text, int32_t& value);

// What a text that should be a whole number turned out to be.
enum class NumberText { kNumber, kNotANumber, kTooLarge };

// A whole number and nothing else: leading white space, one optional sign, at least one decimal
// digit, and no byte after the digits. `value` is set only for kNumber; kTooLarge is a number
// that does not fit in 32 bits.
NumberText parseWholeNumber(const std::string& text, int32_t& value);

// A decimal number without a sign, such as "96", "2.5" or ".5", in units of 1 / `scale` rounded
// to the nearest (half up): "2.5" with scale 1000 gives 2500. Returns false for any other text,
// and for a value above `largest` units.
// REQUIRES: scale is a power of ten from 1 to 10^9.
bool parseDecimal(const std::string& text, int64_t scale, int64_t largest, int64_t& value);
