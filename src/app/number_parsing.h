#pragma once

#include <cstdint>
#include <string>

// atoi-style conversion: leading white space, one optional sign, decimal digits up to the first
// other byte; no digits give 0. Returns 0 with the value, or 1 when it does not fit in 32 bits.
int convertNumber(const std::string& text, int32_t& value);
