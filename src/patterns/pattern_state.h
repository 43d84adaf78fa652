#pragma once

#include <array>
#include <cstdint>

// What a pattern type keeps from one row to the next; set up by the generator at row 0.
using PatternState = std::array<int32_t, 220>;
