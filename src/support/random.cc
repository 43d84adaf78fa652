#include "support/random.h"

void seedRandom(RandomState& random, uint32_t seed) { random.state = seed; }

int32_t nextRandom(RandomState& random) {
  // Unsigned arithmetic: the product is meant to wrap modulo 2^32.
  random.state = random.state * 1103515245u + 12345u;
  return static_cast<int32_t>((random.state >> 16) & 0x7FFFu);
}
