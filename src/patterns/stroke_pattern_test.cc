#include "patterns/stroke_pattern.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

const Colour kDefaultTopBack{90, 60, 255};

// The tone code that paints a pixel, found by comparing with the table; -1 if none matches.
int toneOf(const std::vector<uint8_t>& buffer, int32_t x, const ToneColours& table) {
  const uint8_t* p = buffer.data() + static_cast<size_t>(x) * 3;
  if (p[0] == 0 && p[1] == 0 && p[2] == 0) return 0;
  if (p[0] == 255 && p[1] == 255 && p[2] == 255) return 1;
  for (int tone = 2; tone <= 4; ++tone) {
    const size_t base = static_cast<size_t>(tone - 2) * 3;
    if (p[0] == static_cast<uint8_t>(table[base + 2]) &&
        p[1] == static_cast<uint8_t>(table[base + 1]) &&
        p[2] == static_cast<uint8_t>(table[base])) {
      return tone;
    }
  }
  return -1;
}

TEST(StrokePattern, SizesByWidth) {
  struct Case {
    int32_t w;
    StrokeSize size;
  };
  // clang-format off
  const Case cases[] = {
      {1, {1, 1, 1}},     {68, {1, 1, 1}},    {111, {1, 1, 1}},   {112, {2, 1, 1}},
      {177, {2, 1, 1}},   {178, {3, 2, 1}},   {243, {3, 2, 1}},   {244, {4, 2, 1}},
      {309, {4, 2, 1}},   {310, {5, 3, 2}},   {375, {5, 3, 2}},   {376, {6, 3, 2}},
      {441, {6, 3, 2}},   {970, {15, 8, 3}},  {1035, {15, 8, 3}},
  };
  // clang-format on
  for (const Case& c : cases) {
    const StrokeSize size = strokeSize(c.w);
    EXPECT_EQ(size.width, c.size.width) << "w " << c.w;
    EXPECT_EQ(size.half, c.size.half) << "w " << c.w;
    EXPECT_EQ(size.speed, c.size.speed) << "w " << c.w;
  }
}

TEST(StrokePattern, ToneColoursFromTheBackground) {
  const ToneColours table = makeToneColours(kDefaultTopBack);
  EXPECT_EQ(table, (ToneColours{45, 30, 127, 172, 157, 255, 90, 60, 255}));
  // Components out of 0..255 are kept as computed; the pixel takes their low 8 bits.
  const ToneColours odd = makeToneColours(Colour{300, -1, 0});
  EXPECT_EQ(odd, (ToneColours{150, 0, 0, 277, 127, 127, 300, -1, 0}));
  std::vector<uint8_t> buffer(3, 9);
  putToneSpan(buffer.data(), 1, 0, 3, 1, odd);
  EXPECT_EQ(buffer, (std::vector<uint8_t>{127, 127, 21}));
}

TEST(StrokePattern, SpansWrapAroundTheStrip) {
  const ToneColours table = makeToneColours(kDefaultTopBack);
  struct Case {
    int32_t first;
    int32_t count;
    std::string painted;  // '#' where tone 0 lands in a strip of 10 white pixels
  };
  // clang-format off
  const Case cases[] = {
      {-1, 1, ".........#"},  {13, 1, "...#......"},  {8, 4, "##......##"},
      {-25, 2, ".....##..."}, {1000003, 1, "...#......"}, {0, 0, ".........."},
      {2, 3, "..###....."},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::vector<uint8_t> buffer(30, 255);
    putToneSpan(buffer.data(), 10, c.first, 0, c.count, table);
    std::string painted;
    for (int32_t x = 0; x < 10; ++x) painted += toneOf(buffer, x, table) == 0 ? '#' : '.';
    EXPECT_EQ(painted, c.painted) << "first " << c.first << " count " << c.count;
  }
}

TEST(StrokePattern, UnknownTonesLeaveThePixel) {
  const ToneColours table = makeToneColours(kDefaultTopBack);
  for (const int32_t tone : {5, -1, 1000}) {
    std::vector<uint8_t> buffer{1, 2, 3};
    putToneSpan(buffer.data(), 1, 0, tone, 1, table);
    EXPECT_EQ(buffer, (std::vector<uint8_t>{1, 2, 3})) << "tone " << tone;
  }
}

// Row 0 of a strip of 68 pixels under the default top background, from a fresh seed.
struct FirstRow {
  RandomState random;
  StrokeState state;
  std::vector<uint8_t> buffer = std::vector<uint8_t>(68 * 3, 7);
};
FirstRow seededFirstRow(uint32_t seed) {
  FirstRow row;
  seedRandom(row.random, seed);
  strokePatternRow(row.buffer.data(), 68, 0, row.state, kDefaultTopBack, row.random);
  return row;
}

TEST(StrokePattern, SeededFirstStripOfARun) {
  const FirstRow first = seededFirstRow(1);
  const StrokeState& state = first.state;
  const std::vector<uint8_t>& buffer = first.buffer;
  const ToneColours table = makeToneColours(kDefaultTopBack);
  const std::vector<int> tones{4, 1, 1, 1, 4, 0, 0, 4, 4, 3, 4, 3, 2, 1, 3, 1};
  for (size_t x = 0; x < tones.size(); ++x) {
    EXPECT_EQ(toneOf(buffer, static_cast<int32_t>(x), table), tones[x]) << "pixel " << x;
  }
  for (int32_t x = 0; x < 68; ++x) EXPECT_NE(toneOf(buffer, x, table), -1) << "pixel " << x;

  // The first three strokes were placed at 42 (tone 4, velocity -1), 39 (tone 1, +1) and 26
  // (tone 1, -1); being new, each moved in row 0 by a freshly drawn velocity.
  const std::array<std::array<int32_t, 2>, 3> placed{{{42, 4}, {39, 1}, {26, 1}}};
  for (size_t i = 0; i < placed.size(); ++i) {
    const Stroke& stroke = state.strokes[i];
    EXPECT_GE(stroke.velocity, -1);
    EXPECT_LE(stroke.velocity, 1);
    EXPECT_EQ(stroke.start, placed[i][0] + stroke.velocity) << "stroke " << i;
    EXPECT_EQ(stroke.tone, placed[i][1]) << "stroke " << i;
    EXPECT_EQ(stroke.age, 1) << "stroke " << i;
  }
}

// Replays the rules row by row: every stroke either moves by its (possibly new) velocity and
// ages a row, or is placed anew with age 0; it moves while it is young, and never passes age 21.
TEST(StrokePattern, StrokesMoveOrArePlacedAnew) {
  for (const int32_t w : {68, 200, 330}) {
    const StrokeSize size = strokeSize(w);
    RandomState random;
    seedRandom(random, 777);
    StrokeState state;
    std::vector<uint8_t> buffer(static_cast<size_t>(w) * 3);
    const Colour back{10, 20, 30};
    strokePatternRow(buffer.data(), w, 0, state, back, random);
    int placedAnew = 0;
    for (int32_t row = 1; row < 200; ++row) {
      const StrokeState before = state;
      strokePatternRow(buffer.data(), w, row, state, back, random);
      for (size_t i = 0; i < before.strokes.size(); ++i) {
        const Stroke& was = before.strokes[i];
        const Stroke& now = state.strokes[i];
        const int32_t velocity = now.velocity;
        ASSERT_TRUE(velocity == -size.speed || velocity == 0 || velocity == size.speed);
        ASSERT_GE(now.tone, 0);
        ASSERT_LE(now.tone, 4);
        ASSERT_GE(now.age, 0);
        ASSERT_LE(now.age, 21);
        if (now.age == was.age + 1) {
          ASSERT_LE(was.age, 20) << "w " << w << " row " << row << " stroke " << i;
          ASSERT_EQ(now.tone, was.tone);
          ASSERT_EQ(now.start, was.start + velocity);
          // Half widths that do not divide 9 never draw a new velocity while moving.
          if (9 % size.half != 0) {
            ASSERT_EQ(velocity, was.velocity);
          }
        } else {
          ASSERT_EQ(now.age, 0) << "w " << w << " row " << row << " stroke " << i;
          ASSERT_GT(was.age, size.width * size.half) << "w " << w << " row " << row;
          ++placedAnew;
        }
      }
    }
    EXPECT_GT(placedAnew, 0) << "w " << w;
  }
}

// With h 2 (w 200) a moving stroke keeps the velocity of its placement, so row 0 shows the
// set-up's draws: start, tone, then velocity. Seed 1 places the first three strokes at 38
// (tone 4, -1), 115 (tone 1, +1) and 10 (tone 1, -1); none is old enough to be placed anew.
TEST(StrokePattern, SetUpVelocityCarriesTheFirstMove) {
  RandomState random;
  seedRandom(random, 1);
  StrokeState state;
  std::vector<uint8_t> buffer(200 * 3);
  strokePatternRow(buffer.data(), 200, 0, state, kDefaultTopBack, random);
  // Start, tone, age and velocity after the row.
  const std::array<std::array<int32_t, 4>, 3> moved{
      {{37, 4, 1, -1}, {116, 1, 1, 1}, {9, 1, 1, -1}}};
  for (size_t i = 0; i < moved.size(); ++i) {
    const Stroke& stroke = state.strokes[i];
    EXPECT_EQ((std::array<int32_t, 4>{stroke.start, stroke.tone, stroke.age, stroke.velocity}),
              moved[i])
        << "stroke " << i;
  }
}

// The draws of one stroke's update, in order: A, then for a new placement B and either k (a
// copy) or a column and a tone; for a move, a velocity when h divides 9. Stroke 0 updates first,
// so its draws are the first of the seed; strokes 1 to 69 hold start 100 + k, tone k % 5 (age
// 3) and velocity k % 3 - 1, so a copy shows which stroke it came from.
TEST(StrokePattern, UpdateDrawsComeInOrder) {
  struct Case {
    const char* what;
    int32_t w;
    uint32_t seed;
    int32_t tone, age, velocity;   // stroke 0 before the row; its start is 10
    std::array<int32_t, 4> after;  // start, tone, age, velocity
  };
  const Case cases[] = {
      // Seed 2 draws 908, 22817, 10239: A 0 with age 2 > s * h = 1, B 1, k 19.
      {"A 0, old enough: B 1 copies k 19", 68, 2, 3, 2, 0, {119, 4, 0, 0}},
      // Seed 14 draws 6360, 30912, 11748, 23232: A 0, B 0, column 52, tone 6 -> 1, velocity kept.
      {"A 0, B 0: a random place", 68, 14, 3, 2, 0, {52, 1, 0, 0}},
      // Seed 3 draws 17747, 7107: A 3, so it moves with velocity 7107 % 3 - 1 = -1.
      {"A 3: moves with a new velocity", 68, 3, 3, 2, 0, {9, 3, 3, -1}},
      // Seed 2: A 0, but age 1 is not above s * h = 1; velocity 22817 % 3 - 1 = +1.
      {"A 0, too young: moves", 68, 2, 3, 1, 0, {11, 3, 2, 1}},
      // Seed 1 draws 16838, 5758, 10113: age 21 places it whatever A is; B 2, k 33.
      {"age 21: copies k 33", 68, 1, 3, 21, 0, {133, 3, 0, -1}},
      // Seed 3: A 3 and age 20, not above 20: it still moves.
      {"age 20: moves", 68, 3, 3, 20, 0, {9, 3, 21, -1}},
      // w 310: s 5, h 3, d 2. Seed 2: A 0 but young; h divides 9: (22817 % 3 - 1) * 2 = 2.
      {"h 3: a new velocity times d", 310, 2, 3, 2, 0, {12, 3, 3, 2}},
      // w 200: s 3, h 2. No velocity draw; the stroke keeps +1.
      {"h 2: keeps its velocity", 200, 2, 3, 2, 1, {11, 3, 3, 1}},
      // w 310, seed 8 draws 3634, 26864, 10994, 18073: age 21; B 26864 % 8 = 0; column 144,
      // tone 18073 % 7 = 6 -> 1.
      {"d 2, B 0 of 8: a random place", 310, 8, 3, 21, 0, {144, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    StrokeState state;
    for (size_t k = 1; k < state.strokes.size(); ++k) {
      state.strokes[k] = Stroke{static_cast<int32_t>(100 + k), static_cast<int32_t>(k % 5), 3,
                                static_cast<int32_t>(k % 3) - 1};
    }
    state.strokes[0] = Stroke{10, c.tone, c.age, c.velocity};
    RandomState random;
    seedRandom(random, c.seed);
    std::vector<uint8_t> buffer(static_cast<size_t>(c.w) * 3);
    strokePatternRow(buffer.data(), c.w, 1, state, kDefaultTopBack, random);
    const Stroke& first = state.strokes[0];
    EXPECT_EQ((std::array<int32_t, 4>{first.start, first.tone, first.age, first.velocity}), c.after)
        << c.what;
  }
}

TEST(StrokePattern, PaintsTheBackgroundUnderTheStrokes) {
  // With every stroke on pixel 0 of a wide strip, the rest keeps the background tone.
  FirstRow first = seededFirstRow(3);
  RandomState& random = first.random;
  StrokeState& state = first.state;
  std::vector<uint8_t>& buffer = first.buffer;
  for (Stroke& stroke : state.strokes) {
    stroke.start = 0;
    stroke.tone = 1;  // white
    stroke.age = 0;
  }
  strokePatternRow(buffer.data(), 68, 1, state, kDefaultTopBack, random);
  const ToneColours table = makeToneColours(kDefaultTopBack);
  EXPECT_EQ(toneOf(buffer, 0, table), 1);
  for (int32_t x = 1; x < 68; ++x) EXPECT_EQ(toneOf(buffer, x, table), 4) << "pixel " << x;
}

TEST(StrokePattern, NoWidthNoWork) {
  RandomState random;
  seedRandom(random, 1);
  StrokeState state;
  strokePatternRow(nullptr, 0, 0, state, kDefaultTopBack, random);
  EXPECT_EQ(random.state, 1u);
}

TEST(PutTone, WritesBlackWhiteOrATableColourInBlueGreenRedOrder) {
  const ToneColours table = {1, 2, 3, 4, 5, 6, 263, 8, -1};
  struct {
    int32_t tone;
    std::vector<uint8_t> pixel;  // blue, green, red
  } cases[] = {
      {0, {0, 0, 0}},   {1, {255, 255, 255}}, {2, {3, 2, 1}},  {3, {6, 5, 4}},
      {4, {255, 8, 7}}, {5, {9, 9, 9}},       {-1, {9, 9, 9}},
  };
  for (auto& c : cases) {
    std::vector<uint8_t> row(3 * 3, 9);
    putTone(row.data(), 1, c.tone, table);
    EXPECT_EQ(std::vector<uint8_t>(row.begin() + 3, row.begin() + 6), c.pixel) << c.tone;
    EXPECT_EQ(row[0], 9) << c.tone;
    EXPECT_EQ(row[6], 9) << c.tone;
  }
}

}  // namespace
