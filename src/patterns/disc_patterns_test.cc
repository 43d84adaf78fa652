#include "patterns/disc_patterns.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "testing/random_draws.h"

namespace {

const Colour kDefaultTopFore{255, 248, 0};
const Colour kDefaultTopBack{90, 60, 255};

// Pixel x as red, green, blue.
Rgb pixelAt(const std::vector<uint8_t>& buffer, int32_t x) {
  const uint8_t* p = buffer.data() + static_cast<size_t>(x) * 3;
  return {p[2], p[1], p[0]};
}

std::string show(const Rgb& c) {
  std::ostringstream out;
  out << '(' << c[0] << ", " << c[1] << ", " << c[2] << ')';
  return out.str();
}

// A state with one disc, as a later row would find it.
DiscState oneDisc(int32_t radius, int32_t centreX, int32_t centreY, int32_t code) {
  DiscState state;
  state.radius = radius;
  state.count = 1;
  state.discs[0] = Disc{centreX, centreY, code};
  return state;
}

// The same with two discs, the second later in the table.
DiscState twoDiscs(int32_t radius, const std::array<int32_t, 3>& first,
                   const std::array<int32_t, 3>& second) {
  DiscState state = oneDisc(radius, first[0], first[1], first[2]);
  state.count = 2;
  state.discs[1] = Disc{second[0], second[1], second[2]};
  return state;
}

std::array<int32_t, 3> fieldsOf(const Disc& disc) {
  return {disc.centreX, disc.centreY, disc.colour};
}

// Row `row` of a strip of 68 pixels drawn from the state, under the default top colours.
std::vector<uint8_t> drawnRow(DiscState& state, bool hard, int32_t row) {
  RandomState random;
  seedRandom(random, 1);
  std::vector<uint8_t> buffer(68 * 3);
  discPatternRow(buffer.data(), 68, row, state, hard, 45, kDefaultTopFore, kDefaultTopBack, random);
  return buffer;
}

TEST(DiscPatterns, InsideDiscGivesTheRowsOfARadius3Disc) {
  const int expected[] = {1, 5, 5, 7, 5, 5, 1};
  for (int32_t dy = -3; dy <= 3; ++dy) {
    int covered = 0;
    for (int32_t dx = -5; dx <= 5; ++dx) covered += insideDisc(dx, dy, 3) ? 1 : 0;
    EXPECT_EQ(covered, expected[dy + 3]) << "dy " << dy;
  }
  EXPECT_TRUE(insideDisc(0, 0, 0));
  EXPECT_FALSE(insideDisc(1, 0, 0));
  // A wide strip's radius squares past 32 bits.
  EXPECT_TRUE(insideDisc(60000, 0, 60000));
  EXPECT_FALSE(insideDisc(60000, 1, 60000));
}

// The first row of a run with /Rand:1, the default density and a strip of 68 pixels.
struct FirstRow {
  DiscState state;
  std::vector<uint8_t> buffer = std::vector<uint8_t>(68 * 3, 7);
};
FirstRow seededFirstRow(bool hard) {
  RandomState random;
  seedRandom(random, 1);
  FirstRow row;
  discPatternRow(row.buffer.data(), 68, 0, row.state, hard, 45, kDefaultTopFore, kDefaultTopBack,
                 random);
  return row;
}

TEST(DiscPatterns, SeededFirstHardStrip) {
  const FirstRow first = seededFirstRow(true);
  const DiscState& state = first.state;
  const std::vector<uint8_t>& buffer = first.buffer;
  EXPECT_EQ(state.radius, 3);
  EXPECT_EQ(state.count, 14);
  // The disc at row -3 ends on row 0 and was placed anew with its top on row 0; the others stay.
  const std::array<std::array<int32_t, 3>, 4> discs{
      {{42, 0, 2}, {39, 2, 2}, {26, 3, -1}, {6, 2, 1}}};
  for (size_t i = 0; i < discs.size(); ++i) {
    if (discs[i][2] < 0) continue;
    EXPECT_EQ(fieldsOf(state.discs[i]), discs[i]) << "disc " << i;
  }
  EXPECT_EQ(state.discs[2].centreY, 3);
  EXPECT_NE(state.discs[2].centreX, 26);
  const Rgb fore{255, 248, 0};
  const Rgb black{0, 0, 0};
  const Rgb expected[] = {fore, fore, fore, fore, fore, black, black, black, fore, fore};
  for (int32_t x = 0; x < 10; ++x) {
    EXPECT_EQ(pixelAt(buffer, x), expected[x]) << "pixel " << x << " " << show(pixelAt(buffer, x));
  }
}

TEST(DiscPatterns, SeededFirstSoftStrip) {
  const DiscState state = seededFirstRow(false).state;
  EXPECT_EQ(state.radius, 18);
  EXPECT_EQ(state.count, 13);
  // None of these ends on row 0, so the set-up's values are still there.
  const std::array<std::array<int32_t, 3>, 4> discs{
      {{42, 15, 2}, {39, -7, 1}, {26, -6, 2}, {6, 5, 1}}};
  for (size_t i = 0; i < discs.size(); ++i) {
    EXPECT_EQ(fieldsOf(state.discs[i]), discs[i]) << "disc " << i;
  }
}

TEST(DiscPatterns, RadiusAndDiscCountsByWidthAndDensity) {
  struct Case {
    int32_t hard;
    int32_t w;
    int32_t density;
    int32_t radius;
    int32_t discs;
  };
  // clang-format off
  const Case cases[] = {
      {1, 68, INT_MIN, 3, 0}, {1, 68, -3, 3, 0},  {1, 68, 0, 3, 0},    {1, 68, 4, 3, 0},
      {1, 68, 5, 3, 1},       {1, 68, 10, 3, 2},  {1, 68, 45, 3, 14},  {1, 68, 100, 3, 32},
      {1, 68, 200, 3, 66},    {1, 68, 221, 3, 69}, {1, 68, INT_MAX, 3, 69}, {1, 85, 45, 4, 14},
      {0, 68, INT_MIN, 18, 0}, {0, 68, 4, 18, 0}, {0, 68, 5, 18, 1},   {0, 68, 10, 18, 2},
      {0, 68, 45, 18, 13},    {0, 68, 100, 18, 31}, {0, 68, 200, 18, 62}, {0, 68, 221, 18, 69},
      {0, 68, INT_MAX, 18, 69}, {0, 85, 45, 23, 13},
      // Too narrow for a radius: no discs, whatever the density.
      {1, 19, 45, 0, 0},      {1, 20, 45, 1, 14}, {0, 3, 45, 0, 0},    {0, 4, 45, 1, 13},
  };
  // clang-format on
  for (const Case& c : cases) {
    RandomState random;
    seedRandom(random, 42);
    const RandomState before = random;
    DiscState state;
    std::vector<uint8_t> buffer(static_cast<size_t>(c.w) * 3);
    discPatternRow(buffer.data(), c.w, 0, state, c.hard == 1, c.density, kDefaultTopFore,
                   kDefaultTopBack, random);
    const auto where = testing::Message()
                       << "hard " << c.hard << " w " << c.w << " density " << c.density;
    EXPECT_EQ(state.radius, c.radius) << where;
    EXPECT_EQ(state.count, c.discs) << where;
    if (c.radius > 0) {
      EXPECT_EQ(discCountFor(c.hard == 1, c.density), c.discs) << where;
    }
    // The set-up draws three times per disc, recycling two; no discs, no draws, background only.
    const int draws = drawsBetween(before, random);
    EXPECT_GE(draws, 3 * c.discs);
    EXPECT_LE(draws, 5 * c.discs);
    if (c.discs == 0) {
      for (int32_t x = 0; x < c.w; ++x) {
        EXPECT_EQ(pixelAt(buffer, x), (Rgb{90, 60, 255})) << "w " << c.w << " pixel " << x;
      }
    }
  }
}

TEST(DiscPatterns, HardDiscsWrapAroundTheStripEnds) {
  struct Case {
    int32_t row;  // the disc's centre is on row 10
    int32_t centreX;
    std::string black;  // '#' for each black pixel of the 68
  };
  auto picture = [](std::initializer_list<int> xs) {
    std::string s(68, '.');
    for (int x : xs) s[static_cast<size_t>(x)] = '#';
    return s;
  };
  const Case cases[] = {
      {10, 1, picture({66, 67, 0, 1, 2, 3, 4})},
      {11, 1, picture({67, 0, 1, 2, 3})},
      {13, 1, picture({1})},
      {10, 66, picture({63, 64, 65, 66, 67, 0, 1})},
      {9, 66, picture({64, 65, 66, 67, 0})},
      {10, 30, picture({27, 28, 29, 30, 31, 32, 33})},
      // The copy to the right counts only for x > w - r, so at centre 0 pixel 65, three
      // columns away across the end, stays uncovered.
      {10, 0, picture({66, 67, 0, 1, 2, 3})},
  };
  for (const Case& c : cases) {
    RandomState random;
    seedRandom(random, 1);
    DiscState state = oneDisc(3, c.centreX, 10, 1);
    std::vector<uint8_t> buffer(68 * 3);
    discPatternRow(buffer.data(), 68, c.row, state, true, 45, kDefaultTopFore, kDefaultTopBack,
                   random);
    std::string black;
    for (int32_t x = 0; x < 68; ++x) black += pixelAt(buffer, x) == Rgb{0, 0, 0} ? '#' : '.';
    EXPECT_EQ(black, c.black) << "row " << c.row << " centre " << c.centreX;
  }
}

TEST(DiscPatterns, LaterHardDiscsPaintOverEarlierOnes) {
  // A white disc at column 20, then a black one at 22 over its right side.
  DiscState state = twoDiscs(3, {20, 5, 0}, {22, 5, 1});
  const std::vector<uint8_t> buffer = drawnRow(state, true, 5);
  EXPECT_EQ(pixelAt(buffer, 18), (Rgb{255, 255, 255}));
  EXPECT_EQ(pixelAt(buffer, 19), (Rgb{0, 0, 0}));
  EXPECT_EQ(pixelAt(buffer, 25), (Rgb{0, 0, 0}));
  EXPECT_EQ(pixelAt(buffer, 26), (Rgb{90, 60, 255}));
}

// Across the strip's ends as well: where a disc and the copy of another overlap, the disc later
// in the table wins, whichever of the two places covers the pixel.
TEST(DiscPatterns, LaterHardDiscsWinAcrossTheStripEnds) {
  struct Case {
    int32_t firstX, firstCode, secondX, secondCode;
    Rgb pixel67, pixel0;
  };
  const Rgb white{255, 255, 255};
  const Rgb black{0, 0, 0};
  const Case cases[] = {
      // Pixel 67: the white disc itself and the black one's right copy; pixel 0: the white
      // disc's left copy and the black disc itself.
      {66, 0, 1, 1, black, black},
      {1, 1, 66, 0, white, white},
  };
  for (const Case& c : cases) {
    DiscState state = twoDiscs(3, {c.firstX, 5, c.firstCode}, {c.secondX, 5, c.secondCode});
    const std::vector<uint8_t> buffer = drawnRow(state, true, 5);
    EXPECT_EQ(pixelAt(buffer, 67), c.pixel67) << "first disc at " << c.firstX;
    EXPECT_EQ(pixelAt(buffer, 0), c.pixel0) << "first disc at " << c.firstX;
  }
}

// A disc whose last row is reached takes the column from the first draw and the colour from the
// second (modulo 4 for hard discs, 6 for soft ones), and its centre one radius below the row.
TEST(DiscPatterns, DiscsArePlacedAnewColumnThenColour) {
  struct Case {
    int32_t hard, radius, centreY;
    uint32_t seed;
    std::array<int32_t, 3> placed;  // centre x, centre y, colour code
  };
  const Case cases[] = {
      // Seed 1 draws 16838 (column 42) and 5758 (5758 % 4 = 2).
      {1, 3, 7, 1, {42, 13, 2}},
      // Seed 2 draws 908 (column 24) and 22817 (22817 % 6 = 5, foreground).
      {0, 18, -8, 2, {24, 28, 2}},
      // Seed 14 draws 6360 (column 36) and 30912 (30912 % 6 = 0, white).
      {0, 18, -8, 14, {36, 28, 0}},
  };
  for (const Case& c : cases) {
    RandomState random;
    seedRandom(random, c.seed);
    DiscState state = oneDisc(c.radius, 30, c.centreY, 1);
    std::vector<uint8_t> buffer(68 * 3);
    discPatternRow(buffer.data(), 68, 10, state, c.hard == 1, 45, kDefaultTopFore, kDefaultTopBack,
                   random);
    EXPECT_EQ(fieldsOf(state.discs[0]), c.placed) << "hard " << c.hard << " seed " << c.seed;
  }
}

// Soft discs blend in table order: a black disc over a white one at the same place.
TEST(DiscPatterns, LaterSoftDiscsBlendOverEarlierOnes) {
  DiscState state = twoDiscs(18, {30, 5, 0}, {30, 5, 1});
  const std::vector<uint8_t> buffer = drawnRow(state, false, 5);
  EXPECT_EQ(pixelAt(buffer, 30), (Rgb{0, 0, 0}));
  // Weight 0.25 nine columns out: white makes (131, 108, 255), black then (98, 81, 191); the
  // other order would give (114, 97, 207).
  EXPECT_EQ(pixelAt(buffer, 39), (Rgb{98, 81, 191})) << show(pixelAt(buffer, 39));
  EXPECT_EQ(pixelAt(buffer, 21), (Rgb{98, 81, 191})) << show(pixelAt(buffer, 21));
}

TEST(DiscPatterns, SoftDiscBlendValues) {
  const Colour back{90, 60, 255};
  struct Case {
    int32_t x;
    Rgb colour;
  };
  // A black disc of radius 18 centred at column 30 on row 5, the row drawn.
  // clang-format off
  const Case cases[] = {
      {30, {0, 0, 0}}, {21, {67, 45, 191}}, {39, {67, 45, 191}}, {12, {90, 60, 255}},
      {48, {90, 60, 255}}, {5, {90, 60, 255}},
  };
  // clang-format on
  RandomState random;
  seedRandom(random, 1);
  DiscState state = oneDisc(18, 30, 5, 1);
  std::vector<uint8_t> buffer(68 * 3);
  discPatternRow(buffer.data(), 68, 5, state, false, 45, kDefaultTopFore, back, random);
  for (const Case& c : cases) {
    EXPECT_EQ(pixelAt(buffer, c.x), c.colour)
        << "pixel " << c.x << " " << show(pixelAt(buffer, c.x));
  }
}

TEST(DiscPatterns, BlendSoftDiscDirectly) {
  const SoftDisc white{10, 4, {255, 255, 255}};
  struct Case {
    int32_t x;
    int32_t y;
    Rgb expected;
  };
  const Case cases[] = {
      {10, 4, {255, 255, 255}},  // the centre takes the disc colour
      {28, 4, {90, 60, 255}},    // on the rim the weight is 0
      {29, 4, {90, 60, 255}},    // beyond the radius nothing changes
      {10, 22, {90, 60, 255}},   // straight below, on the rim
      {19, 4, {131, 108, 255}},  // halfway: 90 * 0.75 + 255 * 0.25 = 131.25
      {20, 20, {90, 60, 255}},   // within the columns but beyond the rim
  };
  for (const Case& c : cases) {
    Rgb colour{90, 60, 255};
    blendSoftDisc(c.x, c.y, 18, colour, white);
    EXPECT_EQ(colour, c.expected) << "x " << c.x << " y " << c.y << " " << show(colour);
  }
  Rgb colour{90, 60, 255};
  blendSoftDisc(10, 4, 0, colour, white);
  EXPECT_EQ(colour, (Rgb{90, 60, 255}));
}

TEST(DiscPatterns, SoftDiscsWrapAroundTheStripEnds) {
  // A disc centred on column 2 shows its left part at the right end of the strip, and the same
  // distances give the same colours at both ends.
  RandomState random;
  seedRandom(random, 1);
  DiscState state = oneDisc(18, 2, 7, 1);
  std::vector<uint8_t> buffer(68 * 3);
  discPatternRow(buffer.data(), 68, 7, state, false, 45, kDefaultTopFore, kDefaultTopBack, random);
  for (int32_t d = 1; d <= 17; ++d) {
    const int32_t left = (2 - d + 68) % 68;
    EXPECT_EQ(pixelAt(buffer, left), pixelAt(buffer, 2 + d)) << "distance " << d;
  }
  EXPECT_EQ(pixelAt(buffer, 2), (Rgb{0, 0, 0}));
  EXPECT_EQ(pixelAt(buffer, 52), (Rgb{90, 60, 255}));
}

// Over many rows every disc lies across the row it is drawn on, and a disc is placed anew
// exactly when the rows reach its bottom: centre one radius below the row, column in the strip.
TEST(DiscPatterns, DiscsAreRecycledBelowTheRow) {
  for (const int32_t hard : {1, 0}) {
    for (const int32_t w : {68, 85}) {
      RandomState random;
      seedRandom(random, 2024);
      DiscState state;
      std::vector<uint8_t> buffer(static_cast<size_t>(w) * 3);
      discPatternRow(buffer.data(), w, 0, state, hard == 1, 100, kDefaultTopFore, kDefaultTopBack,
                     random);
      const int32_t r = state.radius;
      const auto count = static_cast<size_t>(state.count);
      int recycled = 0;
      for (int32_t y = 1; y < 150; ++y) {
        const DiscState before = state;
        for (size_t i = 0; i < count; ++i) {
          ASSERT_LE(std::abs(y - before.discs[i].centreY), r) << "hard " << hard << " row " << y;
        }
        const RandomState drawsFrom = random;
        discPatternRow(buffer.data(), w, y, state, hard == 1, 100, kDefaultTopFore, kDefaultTopBack,
                       random);
        int placed = 0;
        for (size_t i = 0; i < count; ++i) {
          const Disc& now = state.discs[i];
          const Disc& was = before.discs[i];
          ASSERT_GE(now.centreX, 0);
          ASSERT_LT(now.centreX, w);
          ASSERT_GE(now.colour, 0);
          ASSERT_LE(now.colour, 2);
          if (y - was.centreY >= r) {
            ASSERT_EQ(now.centreY, y + r) << "hard " << hard << " row " << y;
            ++placed;
          } else {
            ASSERT_EQ(fieldsOf(now), fieldsOf(was));
          }
        }
        // Drawing takes no draws; each placing takes two.
        ASSERT_EQ(drawsBetween(drawsFrom, random), 2 * placed);
        recycled += placed;
      }
      EXPECT_GT(recycled, 0);
    }
  }
}

TEST(DiscPatterns, NoWidthNoWork) {
  RandomState random;
  seedRandom(random, 1);
  DiscState state;
  discPatternRow(nullptr, 0, 0, state, true, 45, kDefaultTopFore, kDefaultTopBack, random);
  discPatternRow(nullptr, -4, 0, state, false, 45, kDefaultTopFore, kDefaultTopBack, random);
  EXPECT_EQ(random.state, 1u);
}

// A row as the discs' rule gives it pixel by pixel: every disc, in table order, at each of its
// three places (a strip width to the left, its own, a strip width to the right), for each pixel.
std::vector<uint8_t> rowPixelByPixel(const DiscState& state, int32_t w, int32_t y, bool hard,
                                     const Colour& fore, const Colour& back) {
  const int32_t r = state.radius;
  std::vector<uint8_t> buffer(static_cast<size_t>(w) * 3);
  for (int32_t x = 0; x < w; ++x) {
    Rgb colour{back[0], back[1], back[2]};
    int32_t code = 3;
    for (int32_t i = 0; i < state.count; ++i) {
      const Disc& disc = state.discs[static_cast<size_t>(i)];
      const Colour c = discColour(disc.colour, fore, back);
      const SoftDisc soft{disc.centreX, disc.centreY, {c[0], c[1], c[2]}};
      const int32_t places[3] = {disc.centreX - w, disc.centreX, disc.centreX + w};
      const bool reaches[3] = {x<r, true, x> w - r};
      for (int k = 0; k < 3; ++k) {
        if (!reaches[k]) continue;
        const int32_t dx = std::abs(x - places[k]);
        if (hard) {
          if (dx <= r && insideDisc(dx, y - disc.centreY, r)) code = disc.colour;
        } else {
          blendSoftDisc(x - places[k] + disc.centreX, y, r, colour, soft);
        }
      }
    }
    if (hard) {
      const Colour c = discColour(code >= 0 && code <= 2 ? code : 3, fore, back);
      colour = {c[0], c[1], c[2]};
    }
    uint8_t* p = buffer.data() + static_cast<size_t>(x) * 3;
    p[0] = static_cast<uint8_t>(colour[2]);
    p[1] = static_cast<uint8_t>(colour[1]);
    p[2] = static_cast<uint8_t>(colour[0]);
  }
  return buffer;
}

// The rows are drawn disc by disc over chunks of the strip; they must be the rule's rows exactly,
// for narrow and wide strips (wider than a chunk), discs at and across both ends, radii as wide as
// the strip, discs far above and below the row, and codes outside 0 to 2.
TEST(DiscPatterns, RowsDrawnDiscByDiscAreThePixelByPixelRows) {
  const Colour fore{255, 90, 140};
  const Colour back{300, 60, -20};  // ramp colours may leave 0..255: only their low bits are kept
  for (const bool hard : {true, false}) {
    for (const int32_t w : {1, 2, 7, 68, 255, 256, 257, 600, 1100}) {
      for (const int32_t radius : {0, 1, 3, 18, w / 3, w, w + 5}) {
        RandomState random;
        seedRandom(random, static_cast<uint32_t>(w * 31 + radius));
        DiscState state;
        state.radius = radius;
        state.count = kMaxDiscs;
        for (Disc& disc : state.discs) {
          disc.centreX = nextRandom(random) % w;
          disc.centreY = nextRandom(random) % (4 * radius + 3) - 2 * radius - 1 + 40;
          disc.colour = nextRandom(random) % 5 - 1;  // -1 and 3 mean the background
        }
        const int32_t y = 40;
        const std::vector<uint8_t> expected = rowPixelByPixel(state, w, y, hard, fore, back);
        std::vector<uint8_t> buffer(static_cast<size_t>(w) * 3);
        discPatternRow(buffer.data(), w, y, state, hard, 45, fore, back, random);
        ASSERT_EQ(buffer, expected)
            << (hard ? "hard" : "soft") << ", w " << w << ", radius " << radius;
      }
    }
  }
}

TEST(DiscColour, CodesGiveWhiteBlackForeOrBack) {
  const Colour fore{1, 2, 3};
  const Colour back{4, 5, 6};
  struct {
    int32_t code;
    Colour expected;
  } cases[] = {{0, {255, 255, 255}}, {1, {0, 0, 0}}, {2, fore}, {3, back}, {7, back}, {-1, back}};
  for (auto& c : cases) EXPECT_EQ(discColour(c.code, fore, back), c.expected) << c.code;
}

}  // namespace
