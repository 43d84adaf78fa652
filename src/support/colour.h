#pragma once

#include <array>
#include <cstdint>

// A colour as three signed 16-bit components in the order red, green, blue. Components are not
// clamped: a pixel stores the low 8 bits of each.
using Colour = std::array<int16_t, 3>;
