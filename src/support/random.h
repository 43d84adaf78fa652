#pragma once

#include <cstdint>

// The one pseudo-random generator of a run: a linear congruential generator whose every draw is
// taken in a fixed order, so a fixed seed gives the same picture byte for byte.
struct RandomState {
  uint32_t state = 0;  // arithmetic on it wraps modulo 2^32
};

// Sets the state to the seed. Called once per run, before the first draw.
void seedRandom(RandomState& random, uint32_t seed);

// Advances the state and returns bits 16 to 30 of it: a draw in 0..32767.
int32_t nextRandom(RandomState& random);
