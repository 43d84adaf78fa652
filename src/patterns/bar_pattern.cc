#include "patterns/bar_pattern.h"

#include <cmath>
#include <cstring>

int32_t barEntryCount(int32_t density) {
  // The power 1.5 has no real value below 0; no bars is what the formula gives at 0.
  if (density <= 0) return 2;
  // Factors in this order: another order rounds differently, and near a whole count that changes
  // the count (density 227 lands at 217.99...).
  double count =
      std::pow(static_cast<double>(density) * 42.0 * 0.01, 1.5) * 0.23148148148148148 + 2.5;
  // Capped before the conversion: a huge density would not fit in 32 bits.
  if (count >= static_cast<double>(kMaxBarEntries)) return kMaxBarEntries;
  return static_cast<int32_t>(count);
}

void barPatternRow(uint8_t* buffer, int32_t w, int32_t row, BarState& state, int32_t density,
                   RandomState& random) {
  if (w <= 0) return;
  if (row == 0) {
    state.barWidth = (w + 15) / 30;
    state.entryCount = barEntryCount(density);
    const int32_t places = w - state.barWidth + 1;
    for (int32_t i = 0; i < state.entryCount - 2; ++i) {
      state.starts[static_cast<size_t>(i)] = nextRandom(random) % places;
    }
  }
  const int32_t barWidth = state.barWidth;
  const int32_t n = state.entryCount;
  const int32_t places = w - barWidth + 1;

  // j may be n - 2 or n - 1: the value then lands in a spare place and no bar moves, but both
  // draws still count.
  for (int32_t k = n / 4 - 2; k > 0; --k) {
    const int32_t v = nextRandom(random) % places;
    const int32_t j = nextRandom(random) % n;
    state.starts[static_cast<size_t>(j)] = v;
  }

  // White first, then each bar over it: the same pixels as testing every pixel against every
  // bar, with less work. Starts lie in 0 .. w - barWidth, so no bar crosses the right end.
  std::memset(buffer, 255, static_cast<size_t>(w) * 3);
  for (int32_t i = 0; i < n - 2; ++i) {
    const size_t start = static_cast<size_t>(state.starts[static_cast<size_t>(i)]);
    std::memset(buffer + start * 3, 0, static_cast<size_t>(barWidth) * 3);
  }
}
