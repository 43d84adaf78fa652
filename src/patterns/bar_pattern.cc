#include "patterns/bar_pattern.h"

#include <cmath>
#include <cstring>

namespace {

// n may reach 218 so that the two spare entries n and n + 1 still fit in the 220 entries.
constexpr int32_t maxEntryCount = 218;

}  // namespace

int32_t barEntryCount(int32_t density) {
  // The power 1.5 has no real value below 0; no bars is what the formula gives at 0.
  if (density <= 0) return 2;
  // Factors in this order: another order rounds differently, and near a whole count that changes
  // the count (density 227 lands at 217.99...).
  double count =
      std::pow(static_cast<double>(density) * 42.0 * 0.01, 1.5) * 0.23148148148148148 + 2.5;
  // Capped before the conversion: a huge density would not fit in 32 bits.
  if (count >= static_cast<double>(maxEntryCount)) return maxEntryCount;
  return static_cast<int32_t>(count);
}

void barPatternRow(uint8_t* buffer, int32_t w, int32_t row, PatternState& state, int32_t density,
                   RandomState& random) {
  if (w <= 0) return;
  if (row == 0) {
    state[0] = (w + 15) / 30;
    state[1] = barEntryCount(density);
    const int32_t places = w - state[0] + 1;
    for (int32_t i = 2; i < state[1]; ++i) state[i] = nextRandom(random) % places;
  }
  const int32_t barWidth = state[0];
  const int32_t n = state[1];
  const int32_t places = w - barWidth + 1;

  // j may be n - 2 or n - 1: the value then lands in a spare entry and no bar moves, but both
  // draws still count.
  for (int32_t k = n / 4 - 2; k > 0; --k) {
    const int32_t v = nextRandom(random) % places;
    const int32_t j = nextRandom(random) % n;
    state[static_cast<size_t>(j) + 2] = v;
  }

  // White first, then each bar over it: the same pixels as testing every pixel against every
  // bar, with less work. Starts lie in 0 .. w - barWidth, so no bar crosses the right end.
  std::memset(buffer, 255, static_cast<size_t>(w) * 3);
  for (int32_t i = 2; i < n; ++i) {
    std::memset(buffer + static_cast<size_t>(state[i]) * 3, 0, static_cast<size_t>(barWidth) * 3);
  }
}
