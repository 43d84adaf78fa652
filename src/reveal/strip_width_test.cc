#include "reveal/strip_width.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/simple_stereogram.h"

namespace {

// Scores for shifts from 6 up to `widest`: `floor` everywhere but at the peaks given.
std::vector<double> scoresWith(int32_t widest, double floor,
                               const std::vector<std::pair<int32_t, double>>& peaks) {
  std::vector<double> scores(static_cast<size_t>(widest - kNarrowestStrip + 1), floor);
  for (const auto& [shift, score] : peaks)
    scores[static_cast<size_t>(shift - kNarrowestStrip)] = score;
  return scores;
}

TEST(StripWidth, PicksTheBackgroundAmongDepthsAndTheirSums) {
  struct Case {
    const char* name;
    std::vector<double> scores;
    int32_t strip;
  } cases[] = {
      {"background and its double", scoresWith(200, 0.005, {{68, 0.9}, {136, 0.85}}), 68},
      {"raised planes",
       scoresWith(200, 0.005,
                  {{52, 0.2},
                   {58, 0.3},
                   {68, 0.5},
                   {110, 0.1},
                   {116, 0.15},
                   {120, 0.12},
                   {126, 0.2},
                   {136, 0.4}}),
       68},
      // A large plane repeats more often than the background: still the longest depth wins.
      {"plane above the background", scoresWith(200, 0.005, {{58, 0.4}, {68, 0.27}, {126, 0.2}}),
       68},
      // A weak depth that is not a candidate itself still makes 68 + 53 = 121 a sum.
      {"sum with a weak depth",
       scoresWith(194, 0.01, {{53, 0.11}, {68, 0.62}, {121, 0.17}, {136, 0.25}}), 68},
      // Fine textures match at every shift now and then; peaks must stand clear of that.
      {"noisy floor",
       scoresWith(388, 0.045,
                  {{104, 0.12},
                   {115, 0.24},
                   {126, 0.42},
                   {136, 0.26},
                   {230, 0.18},
                   {241, 0.17},
                   {252, 0.26},
                   {272, 0.16}}),
       136},
      {"nothing repeats", scoresWith(200, 0.01, {{90, 0.06}}), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pickStripWidth(c.scores, kNarrowestStrip), c.strip) << c.name;
  }
}

TEST(StripWidth, FindsTheStripOfStereograms) {
  struct Case {
    int32_t strip;
    bool colour;
  } cases[] = {{20, false}, {68, false}, {68, true}, {100, false}, {151, true}};
  for (const Case& c : cases) {
    // A raised square of a fifth of the strip in the middle.
    const int32_t width = 5 * c.strip;
    const int32_t depth = c.strip / 5;
    const Image picture = simpleStereogram(
        width, 60, c.strip,
        [&](int32_t x, int32_t y) {
          return x > width / 3 && x < 2 * width / 3 && y > 15 && y < 45 ? depth : 0;
        },
        static_cast<uint32_t>(c.strip), c.colour);
    EXPECT_EQ(findStripWidth(picture, 2), c.strip) << c.strip;
  }
}

// A window matches the one a shift to its left when it differs from it by at most a quarter of
// what it differs from itself moved by one pixel: a quarter exactly matches. A grey zigzag of 0
// and 4 differs from itself by 4 a pixel (44 a window) and repeats at a shift of 12, but from
// pixel 31 on it is one brighter. In the window of pixels 32 to 42 every pixel differs by 1 from
// the one 12 to its left, 11 in all: a quarter of 44. The other windows reach fewer of those
// pixels, or take in pixel 31, which differs from pixel 30 by 5.
TEST(StripWidth, AWindowThatDiffersByAQuarterMatches) {
  Image picture;
  picture.width = 60;
  picture.height = 1;
  picture.rowBytes = 3 * picture.width;
  for (int32_t x = 0; x < picture.width; ++x) {
    const auto grey = static_cast<uint8_t>(4 * (x % 2) + (x >= 31 ? 1 : 0));
    picture.pixels.insert(picture.pixels.end(), {grey, grey, grey});
  }
  EXPECT_EQ(repeatScores(picture, 12, 12, 1), std::vector<double>{1.0});
}

TEST(StripWidth, NoStripInPicturesThatDoNotRepeat) {
  EXPECT_EQ(findStripWidth(patternPicture(300, 20, 1), 1), 0);  // one colour
  EXPECT_EQ(findStripWidth(patternPicture(11, 20, 3), 1), 0);   // narrower than two strips of 6
}

TEST(StripWidth, ScoresDoNotDependOnTheThreadCount) {
  const Image picture = simpleStereogram(
      300, 200, 50, [](int32_t x, int32_t) { return x / 60 % 3 * 4; }, 9);
  EXPECT_EQ(repeatScores(picture, 6, 150, 1), repeatScores(picture, 6, 150, 7));
}

}  // namespace
