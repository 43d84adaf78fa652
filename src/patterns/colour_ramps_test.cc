#include "patterns/colour_ramps.h"

#include <gtest/gtest.h>

namespace {

// The default colours: TopF 255248000, BotF 255090140, TopB 090060255, BotB 000140095, as top
// colour and bottom minus top.
ColourRamps defaultRamps() {
  ColourRamps ramps;
  ramps.foreTop = {255, 248, 0};
  ramps.foreDelta = {0, -158, 140};
  ramps.backTop = {90, 60, 255};
  ramps.backDelta = {-90, 80, -160};
  return ramps;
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
    RowColours colours;
    updateColourRamps(colours, defaultRamps(), c.row, c.height);
    EXPECT_EQ(colours.rowFore, c.fore) << "row " << c.row << " of " << c.height;
    EXPECT_EQ(colours.rowBack, c.back) << "row " << c.row << " of " << c.height;
  }
}

TEST(ColourRamps, NegativeProductsTruncateTowardZero) {
  // Delta -158 at pos 50: (-7900 + 50) / 100 = -78, not -79.
  ColourRamps ramps;
  ramps.foreDelta = {-158, -1, 158};
  ramps.backTop = {0, 999, 0};
  RowColours colours;
  updateColourRamps(colours, ramps, 50, 100);
  EXPECT_EQ(colours.rowFore, (Colour{-78, 0, 79}));
  EXPECT_EQ(colours.rowBack, (Colour{0, 999, 0}));
}

TEST(ColourRamps, PositiveHalvesRoundUp) {
  // At pos 50: 3 * 50 + 50 = 200 gives 2 (a half rounded up); -3 * 50 + 50 = -100 gives -1.
  ColourRamps ramps;
  ramps.foreDelta = {3, -3, 1};
  ramps.backDelta = {1, 2, -1};
  RowColours colours;
  updateColourRamps(colours, ramps, 50, 100);
  EXPECT_EQ(colours.rowFore, (Colour{2, -1, 1}));
  EXPECT_EQ(colours.rowBack, (Colour{1, 1, 0}));
}

}  // namespace
