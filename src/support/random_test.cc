/*
 * Pins the generator's sequence to known values and checks the range and repeatability of its
 * draws over a long run.
 */
#include "support/random.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Random, KnownDrawsAfterSeeding) {
  // Seed 2^32 - 1 moves the state to 3191464396, whose upper 16 bits are 48697; the mask drops the
  // top bit and leaves 15929.
  struct Case {
    uint32_t seed;
    std::vector<int32_t> draws;
  } cases[] = {
      {1u, {16838, 5758, 10113, 17515, 31051}},
      {static_cast<uint32_t>(-1), {15929, 4409, 9862}},
  };
  for (const Case& c : cases) {
    RandomState random;
    seedRandom(random, c.seed);
    for (size_t i = 0; i < c.draws.size(); ++i) {
      EXPECT_EQ(c.draws[i], nextRandom(random)) << "seed " << c.seed << " draw " << i;
    }
  }
}

TEST(Random, DrawsStayInRangeAndReseedingRepeats) {
  RandomState a;
  RandomState b;
  seedRandom(a, 123456789u);
  seedRandom(b, 123456789u);
  for (int i = 0; i < 100000; ++i) {
    const int32_t draw = nextRandom(a);
    ASSERT_GE(draw, 0);
    ASSERT_LE(draw, 32767);
    ASSERT_EQ(draw, nextRandom(b));
  }
}
