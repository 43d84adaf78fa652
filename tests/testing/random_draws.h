#pragma once

// Counting the draws a piece of code took from the generator, for tests of the draw order.

#include "support/random.h"

// How many draws took the generator from `before` to `after`; -1 when more than `limit`.
inline int drawsBetween(RandomState before, const RandomState& after, int limit = 100000) {
  for (int count = 0; count <= limit; ++count) {
    if (before.state == after.state) return count;
    nextRandom(before);
  }
  return -1;
}
