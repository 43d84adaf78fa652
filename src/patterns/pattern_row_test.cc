#include "patterns/pattern_row.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "patterns/bar_pattern.h"
#include "patterns/disc_patterns.h"
#include "patterns/dot_patterns.h"
#include "patterns/image_pattern.h"
#include "patterns/stroke_pattern.h"

namespace {

// The default colours: TopF 255248000, BotF 255090140, TopB 090060255, BotB 000140095, as top
// colour and bottom minus top.
void setDefaultColours(RunState& state) {
  state.foreTop = {255, 248, 0};
  state.foreDelta = {0, -158, 140};
  state.backTop = {90, 60, 255};
  state.backDelta = {-90, 80, -160};
}

TEST(ColourRamps, DefaultColoursDownAHundredRows) {
  struct {
    int32_t height;
    int32_t row;
    Colour fore;
    Colour back;
  } cases[] = {
      {100, 0, {255, 248, 0}, {90, 60, 255}},
      {100, 50, {255, 170, 70}, {46, 100, 176}},
      // The bottom colours themselves are never quite reached.
      {100, 99, {255, 93, 139}, {2, 139, 98}},
      // A one-row image keeps the top colours.
      {1, 0, {255, 248, 0}, {90, 60, 255}},
      // pos = 479 * 100 / 480 = 99.
      {480, 479, {255, 93, 139}, {2, 139, 98}},
  };
  for (auto& c : cases) {
    RunState state;
    setDefaultColours(state);
    state.heightImage.height = c.height;
    updateColourRamps(state, c.row);
    EXPECT_EQ(state.rowFore, c.fore) << "row " << c.row << " of " << c.height;
    EXPECT_EQ(state.rowBack, c.back) << "row " << c.row << " of " << c.height;
  }
}

TEST(ColourRamps, NegativeProductsTruncateTowardZero) {
  // Delta -158 at pos 50: (-7900 + 50) / 100 = -78, not -79.
  RunState state;
  state.heightImage.height = 100;
  state.foreDelta = {-158, -1, 158};
  state.backTop = {0, 999, 0};
  updateColourRamps(state, 50);
  EXPECT_EQ(state.rowFore, (Colour{-78, 0, 79}));
  EXPECT_EQ(state.rowBack, (Colour{0, 999, 0}));
}

TEST(ColourRamps, PositiveHalvesRoundUp) {
  // At pos 50: 3 * 50 + 50 = 200 gives 2 (a half rounded up); -3 * 50 + 50 = -100 gives -1.
  RunState state;
  state.heightImage.height = 100;
  state.foreDelta = {3, -3, 1};
  state.backDelta = {1, 2, -1};
  updateColourRamps(state, 50);
  EXPECT_EQ(state.rowFore, (Colour{2, -1, 1}));
  EXPECT_EQ(state.rowBack, (Colour{1, 1, 0}));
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

constexpr int32_t stripWidth = 12;
constexpr int32_t fillWidth = (stripWidth * 5 + 2) / 4;
constexpr uint8_t untouched = 0xEE;

std::unique_ptr<RunState> patternRun(int32_t type, int32_t noRandomDots) {
  auto state = std::make_unique<RunState>();
  state->settings.patternType = type;
  state->settings.patternWidth = stripWidth;
  state->settings.noRandomDots = noRandomDots;
  state->settings.density = 30;
  state->heightImage.height = 40;
  setDefaultColours(*state);
  state->fillWidth = fillWidth;
  state->fillRow.assign(3 * (fillWidth + 1), untouched);
  seedRandom(state->random, 77);
  return state;
}

// What the dispatcher must do for a type, spelled out with the generators themselves: ramps
// first for the ramp types, then the strip, then under /NoRD the fill row.
void expectedRow(RunState& s, uint8_t* strip, PatternState& stripState, PatternState& fillState,
                 int32_t row) {
  const int32_t type = s.settings.patternType;
  const bool ramps = type == 3 || type == 5 || type == 6 || type == 7;
  if (ramps) updateColourRamps(s, row);
  for (int pass = 0; pass < (s.settings.noRandomDots == 1 ? 2 : 1); ++pass) {
    uint8_t* buffer = pass == 0 ? strip : s.fillRow.data();
    const int32_t w = pass == 0 ? stripWidth : fillWidth;
    PatternState& ps = pass == 0 ? stripState : fillState;
    switch (type) {
      case 1:
        dotPatternRow(buffer, w, s.settings.density, s.random);
        break;
      case 2:
        barPatternRow(buffer, w, row, ps, s.settings.density, s.random);
        break;
      case 3:
        strokePatternRow(buffer, w, row, ps, s.rowBack, s.random);
        break;
      case 4:
        colourDotPatternRow(buffer, w, s.random);
        break;
      case 5:
        rampDotPatternRow(buffer, w, s.settings.density, s.rowFore, s.rowBack, s.random);
        break;
      case 6:
      case 7:
        discPatternRow(buffer, w, row, ps, type == 6 ? 1 : 0, s.settings.density, s.rowFore,
                       s.rowBack, s.random);
        break;
      default:
        break;
    }
  }
}

TEST(MakePatternRow, DispatchesEachGeneratedTypeStripFirstThenFill) {
  for (int32_t type = 1; type <= 7; ++type) {
    for (int32_t noRd = 0; noRd <= 1; ++noRd) {
      auto actual = patternRun(type, noRd);
      auto expected = patternRun(type, noRd);
      PatternState aStrip{}, aFill{}, eStrip{}, eFill{};
      std::vector<uint8_t> aRow(3 * stripWidth, untouched), eRow(3 * stripWidth, untouched);
      for (int32_t row = 0; row < 3; ++row) {
        makePatternRow(*actual, aRow.data(), aStrip, aFill, row);
        expectedRow(*expected, eRow.data(), eStrip, eFill, row);
        const auto where = testing::Message()
                           << "type " << type << " noRD " << noRd << " row " << row;
        EXPECT_EQ(aRow, eRow) << where;
        EXPECT_EQ(actual->fillRow, expected->fillRow) << where;
        EXPECT_EQ(actual->random.state, expected->random.state) << where;
        EXPECT_EQ(actual->rowFore, expected->rowFore) << where;
        EXPECT_EQ(actual->rowBack, expected->rowBack) << where;
        EXPECT_EQ(aStrip, eStrip) << where;
        EXPECT_EQ(aFill, eFill) << where;
      }
      if (noRd == 0) {
        // Without /NoRD the fill row and its state are left alone.
        EXPECT_EQ(actual->fillRow, std::vector<uint8_t>(3 * (fillWidth + 1), untouched)) << type;
        EXPECT_EQ(aFill, PatternState{}) << type;
      }
      if (type == 1 || type == 2 || type == 4) {
        // These types never compute the ramps.
        EXPECT_EQ(actual->rowFore, Colour{}) << type;
        EXPECT_EQ(actual->rowBack, Colour{}) << type;
      }
    }
  }
}

TEST(MakePatternRow, DotStripThenFillRowContinueOneSequence) {
  // Under /NoRD the fill row takes the draws right after the strip's.
  auto state = patternRun(1, 1);
  PatternState stripState{}, fillState{};
  std::vector<uint8_t> strip(3 * stripWidth);
  makePatternRow(*state, strip.data(), stripState, fillState, 0);
  std::vector<uint8_t> all(3 * (stripWidth + fillWidth));
  RandomState random;
  seedRandom(random, 77);
  dotPatternRow(all.data(), stripWidth + fillWidth, 30, random);
  EXPECT_EQ(strip, std::vector<uint8_t>(all.begin(), all.begin() + 3 * stripWidth));
  EXPECT_EQ(std::vector<uint8_t>(state->fillRow.begin(), state->fillRow.begin() + 3 * fillWidth),
            std::vector<uint8_t>(all.begin() + 3 * stripWidth, all.end()));
}

std::unique_ptr<RunState> imageRun(int32_t noRandomDots) {
  auto state = patternRun(0, noRandomDots);
  // A pattern image of 12 x 2 colour pixels, as wide as the strip.
  state->patternImage.width = stripWidth;
  state->patternImage.height = 2;
  state->patternImage.rowBytes = 3 * stripWidth;
  state->patternImage.pixels.resize(3 * stripWidth * 2);
  for (size_t k = 0; k < state->patternImage.pixels.size(); ++k) {
    state->patternImage.pixels[k] = static_cast<uint8_t>(k * 7);
  }
  state->fillWidth = stripWidth;
  state->fillRow.assign(3 * (stripWidth + 1), untouched);
  return state;
}

TEST(MakePatternRow, ImagePatternMakesNoFillCallAndNoDraw) {
  for (int32_t noRd = 0; noRd <= 1; ++noRd) {
    auto actual = imageRun(noRd);
    auto expected = imageRun(noRd);
    PatternState stripState{}, fillState{};
    std::vector<uint8_t> aRow(3 * stripWidth, untouched), eRow(3 * stripWidth, untouched);
    makePatternRow(*actual, aRow.data(), stripState, fillState, 1);
    imagePatternRow(*expected, eRow.data(), 1);
    EXPECT_EQ(aRow, eRow) << noRd;
    EXPECT_EQ(actual->fillRow, expected->fillRow) << noRd;
    EXPECT_EQ(actual->random.state, 77u) << noRd;
    EXPECT_EQ(stripState, PatternState{}) << noRd;
    EXPECT_EQ(fillState, PatternState{}) << noRd;
  }
}

}  // namespace
