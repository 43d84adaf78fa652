#include "patterns/pattern_row.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "patterns/dot_patterns.h"

namespace {

// FNV-1a of a row's bytes: a short fingerprint of a whole strip.
uint32_t fingerprint(const std::vector<uint8_t>& bytes) {
  uint32_t hash = 2166136261u;
  for (uint8_t byte : bytes) {
    hash ^= byte;
    hash *= 16777619u;
  }
  return hash;
}

constexpr int32_t kStripWidth = 24;
constexpr int32_t kFillWidth = 30;
constexpr uint8_t kUntouched = 0xEE;

// The default colours over a picture of 40 rows, density 30.
PatternSource sourceOf(int32_t type) {
  PatternSource source;
  source.patternType = type;
  source.density = 30;
  source.pictureRows = 40;
  source.ramps.foreTop = {255, 248, 0};
  source.ramps.foreDelta = {0, -158, 140};
  source.ramps.backTop = {90, 60, 255};
  source.ramps.backDelta = {-90, 80, -160};
  return source;
}

// One row of the table below: the fingerprints of strip and fill row, and the generator's state.
struct SeededRow {
  uint32_t strip, fill, random;
  bool operator==(const SeededRow&) const = default;
};
struct SeededCase {
  int32_t type;
  bool noRandomDots;
  SeededRow rows[3];
};

// A case's rows as the code makes them now: strip and fill row start as zero bytes, the generator
// is seeded with 77, and rows 0, 1 and 2 are made in turn with one state; after each, the
// fingerprints of the strip's 72 bytes and of the fill row's 90 (0 without /NoRD, where there is
// none) and the generator's state. Without /NoRD it also checks that the fill row is neither made
// nor set up.
std::array<SeededRow, 3> seededRows(int32_t type, bool noRandomDots) {
  const PatternSource source = sourceOf(type);
  std::vector<uint8_t> strip(3 * kStripWidth, 0);
  std::vector<uint8_t> fill(3 * kFillWidth, 0);
  const PatternRows rows{strip.data(), kStripWidth, noRandomDots ? fill.data() : nullptr,
                         kFillWidth};
  PatternRowState state;
  RandomState random;
  seedRandom(random, 77);
  std::array<SeededRow, 3> made{};
  for (int32_t row = 0; row < 3; ++row) {
    makePatternRow(source, rows, state, row, random);
    made[static_cast<size_t>(row)] = {fingerprint(strip), noRandomDots ? fingerprint(fill) : 0,
                                      random.state};
  }
  if (!noRandomDots) {
    EXPECT_EQ(fill, std::vector<uint8_t>(3 * kFillWidth, 0)) << type;
    EXPECT_TRUE(std::holds_alternative<std::monostate>(state.fill)) << type;
  }
  return made;
}

// A case in the layout of the table below.
std::string tableRow(int32_t type, bool noRandomDots, const std::array<SeededRow, 3>& rows) {
  std::ostringstream text;
  text << "      {" << type << (noRandomDots ? ", true,\n" : ", false,\n");
  for (size_t row = 0; row < rows.size(); ++row) {
    text << (row == 0 ? "       {" : "        ") << std::hex << std::uppercase << std::setfill('0')
         << "{0x" << std::setw(8) << rows[row].strip << "u, 0x" << std::setw(8) << rows[row].fill
         << "u, " << std::dec << rows[row].random << "u}"
         << (row + 1 == rows.size() ? "}},\n" : ",\n");
  }
  return text.str();
}

// The first three rows of every generated type from seed 77, a strip of 24 pixels and, under
// /NoRD, a fill row of 30 (seededRows says how each value is made). Taken from the program before
// its pattern types moved into a table; they pin the choice of generator, its inputs, and the
// order of the strip's and the fill row's draws. To make the table again after a change that is
// meant to change these rows, run
//   build/patterns_tests --gtest_filter=MakePatternRow.SeededFirstRowsOfEveryGeneratedType
// Where a value differs, the failure ends with the whole table as the code now makes it, in this
// layout, to put in place of the one below.
TEST(MakePatternRow, SeededFirstRowsOfEveryGeneratedType) {
  // clang-format off
  const SeededCase cases[] = {
      {1, false,
       {{0x847F4489u, 0x00000000u, 3850821749u},
        {0x2B7A9634u, 0x00000000u, 659699613u},
        {0xAA868EC3u, 0x00000000u, 467510725u}}},
      {1, true,
       {{0x847F4489u, 0x95D2ACBEu, 602509119u},
        {0x95D85B58u, 0xD59729E7u, 3216444449u},
        {0x6952332Fu, 0xB64621B1u, 997587827u}}},
      {2, false,
       {{0x950A74C4u, 0x00000000u, 2702328705u},
        {0xFBD55656u, 0x00000000u, 1519870055u},
        {0xC40F9AA3u, 0x00000000u, 454989501u}}},
      {2, true,
       {{0x950A74C4u, 0xFC4CDED5u, 3850821749u},
        {0x44CBBD7Au, 0x7E9D4133u, 108138225u},
        {0x03047B06u, 0xDB4DC63Au, 1091021101u}}},
      {3, false,
       {{0x61625547u, 0x00000000u, 2452651031u},
        {0xAAB68FC9u, 0x00000000u, 3234608299u},
        {0xD3E5E5BBu, 0x00000000u, 3908754689u}}},
      {3, true,
       {{0x61625547u, 0x97EE3086u, 43684689u},
        {0xAAB68FC9u, 0x600A902Du, 4100648953u},
        {0x0F15A08Fu, 0x90B4DD11u, 210281333u}}},
      {4, false,
       {{0x86B67D0Au, 0x00000000u, 3850821749u},
        {0xBF916DDCu, 0x00000000u, 659699613u},
        {0x135E74B0u, 0x00000000u, 467510725u}}},
      {4, true,
       {{0x86B67D0Au, 0x5DBDC4F3u, 602509119u},
        {0x414D74BBu, 0x28B13650u, 3216444449u},
        {0x3679B127u, 0xE97939DFu, 997587827u}}},
      {5, false,
       {{0xBC5D3796u, 0x00000000u, 358074008u},
        {0x48274C5Bu, 0x00000000u, 602509119u},
        {0x30BDD1F1u, 0x00000000u, 2044888003u}}},
      {5, true,
       {{0xBC5D3796u, 0x0755C05Au, 387832273u},
        {0x135A79E7u, 0x5D6DF6E1u, 2795652045u},
        {0x3718CE79u, 0xB7C20AEDu, 1871408521u}}},
      {6, false,
       {{0x2ADA1ED1u, 0x00000000u, 1268575842u},
        {0x2AB9D31Fu, 0x00000000u, 1559152006u},
        {0x119DFE88u, 0x00000000u, 2091238880u}}},
      {6, true,
       {{0x2ADA1ED1u, 0xB631DA19u, 1739245103u},
        {0x2AB9D31Fu, 0xFCF339D1u, 1080993851u},
        {0x10C6AA14u, 0x8B5FD408u, 307631659u}}},
      {7, false,
       {{0xBEBB926Du, 0x00000000u, 358074008u},
        {0x3DE275F2u, 0x00000000u, 3293492292u},
        {0xC4BA4F75u, 0x00000000u, 3293492292u}}},
      {7, true,
       {{0xBEBB926Du, 0x209F2999u, 602509119u},
        {0x3DE275F2u, 0xC01A0925u, 74571867u},
        {0x33B2CFEFu, 0x270C1954u, 2086938423u}}},
  };
  // clang-format on
  std::string table;
  bool differs = false;
  for (const SeededCase& c : cases) {
    const std::array<SeededRow, 3> made = seededRows(c.type, c.noRandomDots);
    for (size_t row = 0; row < made.size(); ++row) {
      const auto where = testing::Message()
                         << "type " << c.type << " noRD " << c.noRandomDots << " row " << row;
      EXPECT_EQ(made[row].strip, c.rows[row].strip) << where;
      EXPECT_EQ(made[row].fill, c.rows[row].fill) << where;
      EXPECT_EQ(made[row].random, c.rows[row].random) << where;
      differs = differs || made[row] != c.rows[row];
    }
    table += tableRow(c.type, c.noRandomDots, made);
  }
  if (differs) ADD_FAILURE() << "The table as the code now makes it:\n" << table;
}

TEST(MakePatternRow, RampColoursAreComputedOnlyForTheTypesThatPaintWithThem) {
  for (const PatternType& type : patternTypes()) {
    if (type.number == 0) continue;
    std::vector<uint8_t> strip(3 * kStripWidth);
    PatternRowState state;
    RandomState random;
    seedRandom(random, 3);
    makePatternRow(sourceOf(type.number), PatternRows{strip.data(), kStripWidth}, state, 20,
                   random);
    // Row 20 of 40 lies halfway down the default ramps.
    const RowColours expected =
        usesColourRamps(type) ? RowColours{{255, 170, 70}, {46, 100, 176}} : RowColours{};
    EXPECT_EQ(state.colours.rowFore, expected.rowFore) << type.number;
    EXPECT_EQ(state.colours.rowBack, expected.rowBack) << type.number;
  }
}

TEST(MakePatternRow, DotStripThenFillRowContinueOneSequence) {
  // Under /NoRD the fill row takes the draws right after the strip's.
  std::vector<uint8_t> strip(3 * kStripWidth);
  std::vector<uint8_t> fill(3 * kFillWidth);
  PatternRowState state;
  RandomState random;
  seedRandom(random, 77);
  makePatternRow(sourceOf(1), PatternRows{strip.data(), kStripWidth, fill.data(), kFillWidth},
                 state, 0, random);
  std::vector<uint8_t> all(3 * (kStripWidth + kFillWidth));
  RandomState once;
  seedRandom(once, 77);
  dotPatternRow(all.data(), kStripWidth + kFillWidth, 30, once);
  EXPECT_EQ(strip, std::vector<uint8_t>(all.begin(), all.begin() + 3 * kStripWidth));
  EXPECT_EQ(fill, std::vector<uint8_t>(all.begin() + 3 * kStripWidth, all.end()));
}

// A pattern image of 24 x 2 colour pixels, as wide as the strip.
Image stripWideImage() {
  Image image;
  image.width = kStripWidth;
  image.height = 2;
  image.rowBytes = 3 * kStripWidth;
  for (size_t k = 0; k < 3 * kStripWidth * 2; ++k)
    image.pixels.push_back(static_cast<uint8_t>(k * 7));
  return image;
}

TEST(MakePatternRow, ImagePatternDrawsNothingAndFillsTheFillRowWithTheImageRow) {
  const Image image = stripWideImage();
  for (const bool noRandomDots : {false, true}) {
    PatternSource source = sourceOf(0);
    source.patternImage = &image;
    source.image.patternWidth = kStripWidth;
    std::vector<uint8_t> strip(3 * kStripWidth, kUntouched);
    std::vector<uint8_t> fill(3 * kStripWidth, kUntouched);
    const PatternRows rows{strip.data(), kStripWidth, noRandomDots ? fill.data() : nullptr,
                           kStripWidth};
    PatternRowState state;
    RandomState random;
    seedRandom(random, 77);
    makePatternRow(source, rows, state, 1, random);
    const std::vector<uint8_t> row1(imageRow(image, 1), imageRow(image, 1) + image.rowBytes);
    EXPECT_EQ(strip, row1) << noRandomDots;
    EXPECT_EQ(fill, noRandomDots ? row1 : std::vector<uint8_t>(3 * kStripWidth, kUntouched))
        << noRandomDots;
    EXPECT_EQ(random.state, 77u) << noRandomDots;
    EXPECT_EQ(state.colours.rowBack, Colour{}) << noRandomDots;
  }
}

// The types that draw their rows from their state alone: advancing every row in order and drawing
// the rows afterwards, in another order, gives the rows, draws and states of makePatternRow.
TEST(DrawPatternRow, RowsDrawnLaterAreTheRowsMadeInTurn) {
  const Image image = stripWideImage();
  for (const PatternType& type : patternTypes()) {
    PatternSource source = sourceOf(type.number);
    source.patternImage = &image;
    source.image.patternWidth = kStripWidth;
    source.density = 90;  // many discs, so that they are placed anew within the rows
    EXPECT_EQ(drawsRowsLater(source), type.number == 0 || type.number == 6 || type.number == 7)
        << type.number;
    if (!drawsRowsLater(source)) continue;
    for (const bool noRandomDots : {false, true}) {
      const auto where = testing::Message() << "type " << type.number << " noRD " << noRandomDots;
      constexpr int32_t kRows = 40;
      std::vector<std::vector<uint8_t>> strips;
      std::vector<std::vector<uint8_t>> fills;
      PatternRowState madeState;
      RandomState madeRandom;
      seedRandom(madeRandom, 5);
      for (int32_t row = 0; row < kRows; ++row) {
        strips.emplace_back(3 * kStripWidth);
        fills.emplace_back(3 * kStripWidth);
        makePatternRow(source,
                       PatternRows{strips.back().data(), kStripWidth,
                                   noRandomDots ? fills.back().data() : nullptr, kStripWidth},
                       madeState, row, madeRandom);
      }
      std::vector<PatternRowDrawing> drawings(kRows);
      PatternRowState state;
      RandomState random;
      seedRandom(random, 5);
      std::vector<uint8_t> strip(3 * kStripWidth);
      std::vector<uint8_t> fill(3 * kStripWidth);
      const PatternRows rows{strip.data(), kStripWidth, noRandomDots ? fill.data() : nullptr,
                             kStripWidth};
      for (int32_t row = 0; row < kRows; ++row) {
        advancePatternRow(source, rows, state, row, random, drawings[static_cast<size_t>(row)]);
      }
      EXPECT_EQ(random.state, madeRandom.state) << where;
      for (int32_t row = kRows - 1; row >= 0; --row) {
        std::fill(strip.begin(), strip.end(), kUntouched);
        drawPatternRow(source, rows, drawings[static_cast<size_t>(row)], row);
        EXPECT_EQ(strip, strips[static_cast<size_t>(row)]) << where << " row " << row;
        if (noRandomDots) {
          EXPECT_EQ(fill, fills[static_cast<size_t>(row)]) << where << " row " << row;
        }
      }
    }
  }
}

}  // namespace
