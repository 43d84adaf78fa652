#include "reveal/row_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "testing/simple_stereogram.h"

namespace {

constexpr int32_t kStrip = 40;
constexpr int32_t kRange = 10;

struct Matched {
  std::vector<int32_t> distances;
  int64_t unknown = 0;
};

// Rows first .. end - 1 matched into `distances`, the whole picture's; checks that they come in
// order.
int64_t matchInto(const Image& picture, int32_t first, int32_t end, const MatchRange& range,
                  MatchScratch& scratch, std::vector<int32_t>& distances) {
  int32_t next = first;
  return matchRows(picture, first, end, range, scratch, [&](int32_t y, const int32_t* row) {
    EXPECT_EQ(y, next++);
    std::copy(row, row + picture.width,
              distances.begin() + static_cast<ptrdiff_t>(y) * picture.width);
  });
}

Matched match(const Image& picture, int32_t strip = kStrip, int32_t range = kRange) {
  const MatchRange matchRange = matchRangeFor(strip, range);
  MatchScratch scratch;
  sizeMatchScratch(scratch, matchRange, picture.width, picture.height);
  Matched matched;
  matched.distances.assign(static_cast<size_t>(picture.width) * picture.height, 0);
  matched.unknown = matchInto(picture, 0, picture.height, matchRange, scratch, matched.distances);
  return matched;
}

int32_t at(const Matched& m, const Image& picture, int32_t x, int32_t y) {
  return m.distances[static_cast<size_t>(y) * picture.width + x];
}

TEST(RowMatch, FindsAPlaneInEveryPixelBothWays) {
  // Every pixel from 6 on repeats 34 pixels along: from the strip on it is found to the left,
  // before it to the right. The first 6 pixels are copied by none (no partner), and the sums
  // along the row need a few pixels of run after them, and after the seam at the strip where
  // the direction changes, and before the row end.
  const Image picture = simpleStereogram(200, 12, kStrip, [](int32_t, int32_t) { return 6; });
  const Matched m = match(picture);
  for (int32_t y = 0; y < picture.height; ++y) {
    for (int32_t x = 8; x < picture.width - 1; ++x) {
      if (x >= kStrip - 2 && x < kStrip + 2) continue;
      ASSERT_EQ(at(m, picture, x, y), 2 * 34) << "x " << x << " y " << y;
    }
  }
  EXPECT_LE(m.unknown, 8 * picture.height);
}

TEST(RowMatch, FollowsStepsAndSlopes) {
  struct Case {
    const char* name;
    DepthAt depth;
    double share;  // at least this share of the pixels within half a pixel
  } cases[] = {
      {"raised block", [](int32_t x, int32_t) { return x >= 110 && x < 170 ? 8 : 0; }, 0.99},
      {"steps of 2", [](int32_t x, int32_t) { return x / 30 % 5 * 2; }, 0.99},
      // One depth more every pixel or every third pixel: a steep and a gentle flank.
      {"steep slope", [](int32_t x, int32_t) { return std::clamp(x - 100, 0, 9); }, 0.98},
      {"gentle slope", [](int32_t x, int32_t) { return std::clamp((x - 90) / 3, 0, 9); }, 0.99},
      {"slope along the columns", [](int32_t, int32_t y) { return y / 3; }, 0.95},
  };
  for (const Case& c : cases) {
    const Image picture = simpleStereogram(240, 30, kStrip, c.depth, 7);
    const Matched m = match(picture);
    int32_t within = 0;
    int32_t counted = 0;
    for (int32_t y = 0; y < picture.height; ++y) {
      for (int32_t x = kStrip; x < picture.width; ++x) {
        // Beside a step of 2 or more, and up to a depth range after it, where a pixel shares its
        // partner with a nearer one (behind a fall), no answer is expected.
        bool nearStep = false;
        for (int32_t q = x - kRange - 2; q <= x + 2; ++q) {
          if (q > 0 && q < picture.width && std::abs(c.depth(q, y) - c.depth(q - 1, y)) >= 2)
            nearStep = true;
        }
        if (nearStep) continue;
        ++counted;
        const int32_t expected = 2 * (kStrip - c.depth(x, y));
        if (std::abs(at(m, picture, x, y) - expected) <= 1) ++within;
      }
    }
    EXPECT_GE(within, c.share * counted) << c.name << ": " << within << " of " << counted;
  }
}

TEST(RowMatch, FindsHalfPixelRepeatsOfAnAveragedPicture) {
  // Built at twice the width with an odd repeat of 67 and averaged back in pairs, as /VInc does:
  // the picture repeats at 33.5 pixels.
  const Image wide = simpleStereogram(
      480, 10, 2 * kStrip, [](int32_t, int32_t) { return 13; }, 1, false, 2);
  Image picture = wide;
  picture.width = wide.width / 2;
  picture.rowBytes = 3 * picture.width;
  picture.pixels.assign(static_cast<size_t>(picture.rowBytes) * picture.height, 0);
  for (int32_t y = 0; y < picture.height; ++y) {
    for (int32_t x = 0; x < picture.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        const uint8_t* source =
            wide.pixels.data() + static_cast<size_t>(y) * wide.rowBytes + 6 * x + c;
        picture.pixels[static_cast<size_t>(y) * picture.rowBytes + 3 * x + c] =
            static_cast<uint8_t>((source[0] + source[3]) / 2);
      }
    }
  }
  const Matched m = match(picture);
  int32_t within = 0;
  int32_t halves = 0;
  int32_t counted = 0;
  for (int32_t y = 0; y < picture.height; ++y) {
    for (int32_t x = kStrip + 5; x < picture.width - 5; ++x) {
      ++counted;
      const int32_t d = at(m, picture, x, y);
      if (d >= 66 && d <= 68) ++within;
      if (d == 67) ++halves;
    }
  }
  // Within half a pixel almost everywhere; the two whole distances beside the half match about
  // equally well, so a good part is read as the half itself.
  EXPECT_GE(within, counted * 95 / 100);
  EXPECT_GE(halves, counted / 5);
}

// The parabola through the sums of three neighbouring distances has its lowest point lean /
// (2 curve) pixels from the middle one, lean being the left sum less the right and curve their
// total less twice the middle. A quarter pixel lies half-way between the whole and the half
// pixel, and goes to the half.
TEST(RowMatch, HalfPixelStepRoundsAQuarterToTheHalf) {
  struct Case {
    const char* name;
    std::vector<uint32_t> sums;
    size_t best;
    int32_t step;
  };
  const Case cases[] = {
      {"level sides", {9, 1, 9}, 1, 0},
      {"a quarter towards the longer distance", {10, 4, 6}, 1, 1},  // lean 4, curve 8
      {"a quarter towards the shorter distance", {6, 4, 10}, 1, -1},
      {"short of a quarter", {20, 8, 13}, 1, 0},  // lean 7, curve 17
      {"short of a quarter, shorter side", {13, 8, 20}, 1, 0},
      {"past a quarter", {20, 8, 11}, 1, 1},  // lean 9, curve 15
      {"flat", {5, 5, 5}, 1, 0},
      {"curving down", {3, 5, 4}, 1, 0},
      {"the shortest distance", {4, 10, 6}, 0, 0},
      {"the longest distance", {6, 10, 4}, 2, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(halfPixelStep(c.sums.data(), c.best, c.sums.size()), c.step) << c.name;
  }
}

TEST(RowMatch, LeavesTiesAndFlatStretchesUnknown) {
  struct Case {
    const char* name;
    int32_t period;
  } cases[] = {
      {"one colour", 1},
      // Repeats every 4 pixels: 32, 36 and 40 match equally well.
      {"period of 4", 4},
  };
  for (const Case& c : cases) {
    const Image picture = patternPicture(120, 6, c.period);
    const Matched m = match(picture);
    EXPECT_EQ(m.unknown, static_cast<int64_t>(picture.width) * picture.height) << c.name;
    for (int32_t d : m.distances) ASSERT_EQ(d, kUnknownDistance) << c.name;
  }
}

TEST(RowMatch, BandsGiveTheSameDistancesAsOnePass) {
  // The column of rows reaches beyond a band's own rows, so splitting changes nothing.
  const Image picture = simpleStereogram(
      160, 23, kStrip, [](int32_t x, int32_t y) { return (x + 2 * y) / 20 % 9; }, 3);
  const Matched whole = match(picture);
  const MatchRange range = matchRangeFor(kStrip, kRange);
  MatchScratch scratch;
  sizeMatchScratch(scratch, range, picture.width, picture.height);
  std::vector<int32_t> banded(whole.distances.size(), 0);
  int64_t unknown = 0;
  for (int32_t first : {0, 5, 6, 17}) {
    const int32_t end = first == 0 ? 5 : first == 5 ? 6 : first == 6 ? 17 : 23;
    unknown += matchInto(picture, first, end, range, scratch, banded);
  }
  EXPECT_EQ(banded, whole.distances);
  EXPECT_EQ(unknown, whole.unknown);
}

// Keeping only some of the sums from the left, and holding costs and sums in 16 or 32 bits as
// the column's height asks, changes no distance: a flat plane of depth 3, and a wave, at strips
// whose columns take 3 rows (16-bit costs and sums), 31 rows (16-bit costs, 32-bit sums), 31 rows
// of a picture of 20 (both 16 bits again) and 89 rows (32 bits both).
TEST(RowMatch, KeepingFewerSumsOrWiderValuesChangesNoDistance) {
  struct Case {
    int32_t strip;
    int32_t width;
    int32_t height;
    bool narrowCosts;
    bool narrowSums;
  } cases[] = {{40, 160, 23, true, true},
               {1000, 2100, 40, true, false},
               {1000, 2100, 20, true, true},
               {3000, 6100, 96, false, false}};
  for (const Case& c : cases) {
    for (const bool wave : {false, true}) {
      const Image picture = simpleStereogram(c.width, c.height, c.strip, [&](int32_t x, int32_t y) {
        return wave ? (x + 3 * y) / 37 % 4 : 3;
      });
      const MatchRange range = matchRangeFor(c.strip, 5);
      std::vector<int32_t> every(static_cast<size_t>(c.width) * c.height, 0);
      std::vector<int32_t> fewer(every.size(), 1);
      MatchScratch scratch;
      sizeMatchScratch(scratch, range, c.width, c.height, true);
      EXPECT_EQ(scratch.costs32.empty(), c.narrowCosts) << c.strip << " " << c.height;
      EXPECT_EQ(scratch.kept32.empty(), c.narrowSums) << c.strip << " " << c.height;
      const int64_t unknownEvery = matchInto(picture, 0, c.height, range, scratch, every);
      sizeMatchScratch(scratch, range, c.width, c.height, false);
      EXPECT_GT(scratch.span, 1);
      const int64_t unknownFewer = matchInto(picture, 0, c.height, range, scratch, fewer);
      EXPECT_EQ(every, fewer) << c.strip << " " << c.height << " " << wave;
      EXPECT_EQ(unknownEvery, unknownFewer) << c.strip << " " << c.height << " " << wave;
      if (!wave) {
        // The plane is found nearly everywhere it can be.
        const int64_t found = std::count(every.begin(), every.end(), 2 * (c.strip - 3));
        EXPECT_GT(found, every.size() * 9 / 10) << c.strip << " " << c.height;
      }
    }
  }
}

// The fewer sums take far less memory in a wide row; 16-bit values half of 32-bit ones.
TEST(RowMatch, ScratchBytesFollowTheRowAndTheColumn) {
  const MatchRange narrow = matchRangeFor(68, 17);
  EXPECT_LT(3 * matchScratchBytes(narrow, 8000, 6000, false),
            2 * matchScratchBytes(narrow, 8000, 6000, true));
  // 18 distances: a 16-bit cost and sum per pixel and distance, and the per-pixel choices.
  EXPECT_LT(matchScratchBytes(narrow, 8000, 6000, true), 8000u * 18 * 4 + 8000u * 16 + 4096);
  const MatchRange tall = matchRangeFor(3000, 17);
  EXPECT_GT(matchScratchBytes(tall, 8000, 6000, false), 8000u * 18 * 4);
  EXPECT_LT(matchScratchBytes(tall, 8000, 20, false), 8000u * 18 * 3);
}

TEST(RowMatch, ColumnGrowsWithTheStrip) {
  struct Case {
    int32_t strip;
    int32_t halfHeight;
  } cases[] = {{20, 1}, {68, 1}, {101, 1}, {102, 2}, {136, 2}, {204, 3}};
  for (const Case& c : cases) {
    const MatchRange range = matchRangeFor(c.strip, 5);
    EXPECT_EQ(range.halfHeight, c.halfHeight) << c.strip;
    EXPECT_EQ(range.nearest, c.strip - 5) << c.strip;
  }
}

}  // namespace
