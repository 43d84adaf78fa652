/*
 * Checks the bar pattern's pixels, the state it keeps between rows and how many random numbers it
 * draws. The tests seed a RandomState, call barPatternRow from row 0 on, and compare the buffer,
 * turned into text by barPicture, with runs given by hand or rebuilt from state.starts. Draws are
 * counted as strictly as pixels are compared, because one draw more or fewer would shift every
 * random value that follows.
 */
#include "patterns/bar_pattern.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "testing/random_draws.h"

namespace {

// The pixels as a string, '#' for black and '.' for white; anything else shows as '?'.
std::string barPicture(const std::vector<uint8_t>& buffer) {
  std::string picture;
  // Written as i + 2 < size so that an empty buffer ends the loop at once; size() - 2 would wrap
  // around in size_t.
  for (size_t i = 0; i + 2 < buffer.size(); i += 3) {
    const bool black = buffer[i] == 0 && buffer[i + 1] == 0 && buffer[i + 2] == 0;
    const bool white = buffer[i] == 255 && buffer[i + 1] == 255 && buffer[i + 2] == 255;
    picture += black ? '#' : white ? '.' : '?';
  }
  return picture;
}

// Both ends of a run are black, so {21, 22} is one bar two pixels wide.
std::string pictureOfRuns(int32_t w, const std::vector<std::pair<int, int>>& runs) {
  std::string picture(static_cast<size_t>(w), '.');
  for (const auto& [first, last] : runs) {
    for (int x = first; x <= last; ++x) picture[static_cast<size_t>(x)] = '#';
  }
  return picture;
}

TEST(BarPattern, SeededFirstStripOfTheDefaultRun) {
  RandomState random;
  seedRandom(random, 1);
  BarState state;
  // Filled with 7, neither black nor white, so a pixel the row leaves unwritten shows as '?'.
  std::vector<uint8_t> buffer(68 * 3, 7);
  barPatternRow(buffer.data(), 68, 0, state, 45, random);

  EXPECT_EQ(state.barWidth, 2);
  // 45 * 0.42 = 18.9; 18.9^1.5 is about 82.17, times 0.23148 is 19.02, and adding 2.5 gives 21.52,
  // cut to 21: 19 bars and two spare places.
  EXPECT_EQ(state.entryCount, 21);
  // The set-up's starts of the 19 bars, after the three repositionings of row 0 put 39 into
  // bar 2 and 60 into bar 6 (the 20 for the second spare place moves no bar).
  const std::vector<int32_t> starts{21, 63, 39, 28, 30, 66, 60, 49, 65, 66,
                                    2,  37, 39, 0,  65, 56, 31, 11, 12};
  for (size_t i = 0; i < starts.size(); ++i) EXPECT_EQ(state.starts[i], starts[i]) << "bar " << i;
  EXPECT_EQ(state.starts[20], 20);
  // The 19 bars merge into nine runs where they touch or overlap: starts 0 and 2 blacken 0 to 3,
  // and starts 63, 65 and 66 blacken 63 to 67.
  EXPECT_EQ(barPicture(buffer), pictureOfRuns(68, {{0, 3},
                                                   {11, 13},
                                                   {21, 22},
                                                   {28, 32},
                                                   {37, 40},
                                                   {49, 50},
                                                   {56, 57},
                                                   {60, 61},
                                                   {63, 67}}));
}

TEST(BarPattern, EntryCountsAndDrawsByDensity) {
  struct Case {
    int32_t density;
    int32_t entryCount;
    int setUpDraws;   // n - 2, one per bar
    // m is n / 4 in whole numbers: n = 65 gives 16 - 2 = 14, while n = 4 gives 1 - 2 = -1, and the
    // loop does not run.
    int repositions;  // m - 2 per row, two draws each
  };
  // clang-format off
  const Case cases[] = {
      {INT_MIN, 2, 0, 0}, {-5, 2, 0, 0},   {0, 2, 0, 0},     {10, 4, 2, 0},
      {30, 12, 10, 1},    {45, 21, 19, 3}, {100, 65, 63, 14}, {200, 180, 178, 43},
      {227, 217, 215, 52}, {228, 218, 216, 52}, {INT_MAX, 218, 216, 52},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(barEntryCount(c.density), c.entryCount) << "density " << c.density;
    RandomState random;
    seedRandom(random, 99);
    BarState state;
    std::vector<uint8_t> buffer(85 * 3);
    RandomState before = random;
    barPatternRow(buffer.data(), 85, 0, state, c.density, random);
    EXPECT_EQ(state.entryCount, c.entryCount) << "density " << c.density;
    // Row 0 places the bars and then already moves some, so density 45 takes 19 + 2 * 3 = 25
    // draws.
    EXPECT_EQ(drawsBetween(before, random), c.setUpDraws + 2 * c.repositions)
        << "row 0, density " << c.density;
    before = random;
    barPatternRow(buffer.data(), 85, 1, state, c.density, random);
    // The set-up runs at row 0 alone, so a later row draws only for its moves.
    EXPECT_EQ(drawsBetween(before, random), 2 * c.repositions) << "row 1, density " << c.density;
    if (c.entryCount == 2) {
      EXPECT_EQ(barPicture(buffer), std::string(85, '.'));
    }
  }
}

TEST(BarPattern, BarWidthFollowsTheStripWidth) {
  struct Case {
    int32_t w;
    int32_t barWidth;
  };
  // The width steps up at 15 and 45: (14 + 15) / 30 = 0 but (15 + 15) / 30 = 1, and (44 + 15) / 30
  // = 1 but (45 + 15) / 30 = 2.
  const Case cases[] = {{6, 0}, {14, 0}, {15, 1}, {44, 1}, {45, 2}, {68, 2}, {85, 3}, {640, 21}};
  for (const Case& c : cases) {
    RandomState random;
    seedRandom(random, 5);
    BarState state;
    std::vector<uint8_t> buffer(static_cast<size_t>(c.w) * 3);
    barPatternRow(buffer.data(), c.w, 0, state, 45, random);
    EXPECT_EQ(state.barWidth, c.barWidth) << "w " << c.w;
  }
}

TEST(BarPattern, NarrowStripStaysWhiteButStillDraws) {
  RandomState random;
  seedRandom(random, 1);
  const RandomState before = random;
  BarState state;
  // Starts out black, so an all-white result shows that the row was really painted.
  std::vector<uint8_t> buffer(14 * 3, 0);
  barPatternRow(buffer.data(), 14, 0, state, 45, random);
  EXPECT_EQ(barPicture(buffer), std::string(14, '.'));
  // A bar width of 0 paints nothing, yet the 19 starts and three moves are drawn as on a wide
  // strip, which keeps the random sequence independent of the width.
  EXPECT_EQ(drawsBetween(before, random), 19 + 2 * 3);
}

// Over many rows, the black pixels are exactly those under the bar starts of the state, the
// starts stay where a bar fits, and width and count never change.
TEST(BarPattern, RowsFollowTheStateFromRowToRow) {
  for (const int32_t w : {68, 85, 101}) {
    RandomState random;
    seedRandom(random, 12345);
    BarState state;
    std::vector<uint8_t> buffer(static_cast<size_t>(w) * 3);
    std::vector<int32_t> previous;
    for (int32_t row = 0; row < 60; ++row) {
      barPatternRow(buffer.data(), w, row, state, 100, random);
      const int32_t a = state.barWidth;
      const int32_t n = state.entryCount;
      ASSERT_EQ(a, (w + 15) / 30);
      ASSERT_EQ(n, 65);
      std::string expected(static_cast<size_t>(w), '.');
      int moved = 0;
      for (size_t i = 0; i < static_cast<size_t>(n - 2); ++i) {
        const int32_t start = state.starts[i];
        // The range is asserted before the start is used, because the loop below writes to
        // expected at start and would run outside the string for a bad one.
        ASSERT_GE(start, 0);
        ASSERT_LE(start, w - a);
        for (int32_t x = start; x < start + a; ++x) expected[static_cast<size_t>(x)] = '#';
        // On row 0 previous is empty and nothing is counted. Later the count can fall short of the
        // 14 moves, as a move may hit a spare place, the same bar twice or the place a bar already
        // has.
        if (!previous.empty() && previous[i] != start) ++moved;
      }
      ASSERT_EQ(barPicture(buffer), expected) << "w " << w << " row " << row;
      // m - 2 = 14 repositions a row at most.
      ASSERT_LE(moved, 14) << "w " << w << " row " << row;
      previous.assign(state.starts.begin(), state.starts.end());
    }
  }
}

TEST(BarPattern, NoWidthNoWork) {
  RandomState random;
  seedRandom(random, 1);
  const RandomState before = random;
  BarState state;
  // The null buffer shows that the width is tested before anything is written, and the unchanged
  // random state that it is tested before anything is drawn.
  barPatternRow(nullptr, 0, 0, state, 45, random);
  EXPECT_EQ(random.state, before.state);
}

}  // namespace
