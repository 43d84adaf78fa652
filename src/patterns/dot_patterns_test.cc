#include "patterns/dot_patterns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Names pixel i of a blue-green-red row by colour: k black, w white, y yellow, m magenta,
// c cyan, F the test's foreground, B the test's background, ? anything else.
const Colour kFore{255, 248, 0};
const Colour kBack{90, 60, 255};

std::string colourNames(const std::vector<uint8_t>& row, int32_t pixels) {
  std::string out;
  for (int32_t i = 0; i < pixels; ++i) {
    const int blue = row[i * 3];
    const int green = row[i * 3 + 1];
    const int red = row[i * 3 + 2];
    auto is = [&](int r, int g, int b) { return red == r && green == g && blue == b; };
    if (is(0, 0, 0))
      out += 'k';
    else if (is(255, 255, 255))
      out += 'w';
    else if (is(255, 255, 0))
      out += 'y';
    else if (is(255, 0, 255))
      out += 'm';
    else if (is(0, 255, 255))
      out += 'c';
    else if (is(kFore[0], kFore[1], kFore[2]))
      out += 'F';
    else if (is(kBack[0], kBack[1], kBack[2]))
      out += 'B';
    else
      out += '?';
  }
  return out;
}

RandomState seeded(uint32_t seed) {
  RandomState random;
  seedRandom(random, seed);
  return random;
}

// The first pixels of a run with /Rand:1, whose first strip is made from the first draws.
TEST(DotPatterns, FirstPixelsAfterSeedOne) {
  std::vector<uint8_t> row(3 * 10, 0xEE);
  RandomState random = seeded(1);
  dotPatternRow(row.data(), 8, 45, random);
  EXPECT_EQ(colourNames(row, 8), "kwkkwkkk");

  random = seeded(1);
  colourDotPatternRow(row.data(), 6, random);
  EXPECT_EQ(colourNames(row, 6), "ccckym");

  random = seeded(1);
  rampDotPatternRow(row.data(), 10, 45, kFore, kBack, random);
  // Pixel 9 draws 0 and then 86 (black), so pixel 10 takes the eleventh draw.
  EXPECT_EQ(colourNames(row, 10), "BBFBBBBBkF");
  RandomState eleven = seeded(1);
  for (int n = 0; n < 11; ++n) nextRandom(eleven);
  EXPECT_EQ(random.state, eleven.state);
}

TEST(DotPatterns, DensityLimitsStillDrawOncePerPixel) {
  struct {
    int32_t density;
    const char* expected;
  } cases[] = {
      {0, "wwwwwwwwwwww"}, {-5, "wwwwwwwwwwww"}, {100, "kkkkkkkkkkkk"}, {250, "kkkkkkkkkkkk"}};
  for (auto& c : cases) {
    std::vector<uint8_t> row(3 * 12);
    RandomState random = seeded(3);
    dotPatternRow(row.data(), 12, c.density, random);
    EXPECT_EQ(colourNames(row, 12), c.expected) << "density " << c.density;
    RandomState twelve = seeded(3);
    for (int n = 0; n < 12; ++n) nextRandom(twelve);
    EXPECT_EQ(random.state, twelve.state) << "density " << c.density;
  }
}

TEST(DotPatterns, RampDotsDensitySplitsTheBlackAndWhiteQuarter) {
  for (int32_t density : {0, 100}) {
    std::vector<uint8_t> row(3 * 400);
    RandomState random = seeded(5);
    rampDotPatternRow(row.data(), 400, density, kFore, kBack, random);
    const std::string names = colourNames(row, 400);
    EXPECT_EQ(names.find(density == 100 ? 'k' : 'w'), std::string::npos) << density;
    EXPECT_NE(names.find(density == 100 ? 'w' : 'k'), std::string::npos) << density;
    EXPECT_EQ(names.find('?'), std::string::npos) << density;
  }
}

TEST(DotPatterns, RampComponentsAreStoredAsTheirLowBytes) {
  // A colour value such as 999 gives a component above 255, which wraps.
  const Colour big{999, 256, -1};
  std::vector<uint8_t> row(3 * 40);
  RandomState random = seeded(1);
  rampDotPatternRow(row.data(), 40, 45, big, big, random);
  // Pixel 0 takes rowBack (first draw of seed 1).
  EXPECT_EQ(row[0], 255);  // blue -1
  EXPECT_EQ(row[1], 0);    // green 256
  EXPECT_EQ(row[2], 999 & 0xFF);
}

TEST(DotPatterns, ZeroWidthWritesAndDrawsNothing) {
  std::vector<uint8_t> row(3, 0xEE);
  RandomState random = seeded(9);
  dotPatternRow(row.data(), 0, 45, random);
  colourDotPatternRow(row.data(), 0, random);
  rampDotPatternRow(row.data(), 0, 45, kFore, kBack, random);
  EXPECT_EQ(random.state, 9u);
  EXPECT_EQ(row, std::vector<uint8_t>(3, 0xEE));
}

}  // namespace
