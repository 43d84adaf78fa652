#include "engine/link_row.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint8_t kUnwritten = 0xEE;

// Strip pixel of letter L ('A' + n) holds three different bytes, so a copy that mixes up or
// drops a byte does not read back as a letter.
void putLetter(std::vector<uint8_t>& row, int32_t pixel, char letter) {
  const int n = letter - 'A';
  row[pixel * 3] = static_cast<uint8_t>(10 + n);
  row[pixel * 3 + 1] = static_cast<uint8_t>(100 + n);
  row[pixel * 3 + 2] = static_cast<uint8_t>(200 + n);
}

std::string letters(const std::vector<uint8_t>& row, int32_t pixels) {
  std::string out;
  for (int32_t p = 0; p < pixels; ++p) {
    const int n = row[p * 3] - 10;
    if (row[p * 3] == kUnwritten) {
      out += '.';
    } else if (n >= 0 && n < 26 && row[p * 3 + 1] == 100 + n && row[p * 3 + 2] == 200 + n) {
      out += static_cast<char>('A' + n);
    } else {
      out += '?';
    }
  }
  return out;
}

// The first seed from 1 on whose draws leave the given remainders modulo 3, in order.
uint32_t seedForRemainders(const std::vector<int32_t>& remainders) {
  for (uint32_t seed = 1;; ++seed) {
    RandomState random;
    seedRandom(random, seed);
    bool fits = true;
    for (int32_t r : remainders) fits = fits && nextRandom(random) % 3 == r;
    if (fits) return seed;
  }
}

// The generator as `draws` draws from `seed` leave it: linking makes one draw per pass.
RandomState afterDraws(uint32_t seed, size_t draws) {
  RandomState random;
  seedRandom(random, seed);
  for (size_t i = 0; i < draws; ++i) nextRandom(random);
  return random;
}

int32_t stripStartFor(int32_t patternPos, int32_t heightWidth) {
  if (patternPos == 2) return heightWidth / 2;
  if (patternPos == 3) return heightWidth;
  return 0;
}

// What linking works on in one test: its options, the rows and the generator.
struct LinkRun {
  LinkOptions options;
  std::vector<uint8_t> lineBuffer;
  std::vector<DepthValue> depthRow;
  std::vector<uint8_t> fillRow;
  RandomState random;

  LinkRows rows() { return LinkRows{lineBuffer.data(), depthRow.data(), fillRow.data()}; }
  void link() { linkRow(options, rows(), random); }
};

// A row as the row loop hands it to linkRow (oversampleFactor 1): the strip laid at its start,
// every other pixel unwritten, the depth values in depthRow.
LinkRun rowWithStrip(int32_t patternPos, int32_t hidden, const std::string& strip,
                     const std::vector<DepthValue>& depths) {
  LinkRun run;
  const auto width = static_cast<int32_t>(depths.size());
  run.options.patternPos = patternPos;
  run.options.hidden = hidden == 1;
  run.options.stripWidth = static_cast<int32_t>(strip.size());
  run.options.depthCount = width;
  run.options.stripStart = stripStartFor(patternPos, width);
  const auto pixels = width + static_cast<int32_t>(strip.size());
  run.lineBuffer.assign(static_cast<size_t>(pixels) * 3, kUnwritten);
  for (size_t k = 0; k < strip.size(); ++k) {
    putLetter(run.lineBuffer, run.options.stripStart + static_cast<int32_t>(k), strip[k]);
  }
  run.depthRow = depths;
  return run;
}

struct LinkCase {
  const char* name;
  int32_t patternPos;
  int32_t hidden;
  std::vector<int32_t> remainders;  // passRandom modulo 3, one per pass in the order drawn
  const char* strip;
  std::vector<DepthValue> depths;
  const char* expected;
};

const std::vector<DepthValue> kFlatOne(10, 1);
const std::vector<DepthValue> kRaisedBlock = {0, 0, 0, 3, 3, 3, 3, 0, 0, 0, 0, 0};

const LinkCase kLinkCases[] = {
    // Every depth 1: the pattern repeats at distance 3, no fill pixel.
    {"flat pos1", 1, 0, {0}, "ABCD", kFlatOne, "ABCDBCDBCDBCDB"},
    {"flat pos2", 2, 0, {0, 0}, "ABCD", kFlatOne, "CCDBCDBCDBCDBC"},
    {"flat pos3", 3, 0, {0}, "ABCD", kFlatOne, "DDBCDBCDBCDBCD"},
    // A raised block: the fall after it leaves targets without a source.
    {"block pos1 k1", 1, 0, {0}, "ABCDEF", kRaisedBlock, "ABCDEFABCABCAAAABC"},
    {"block pos1 k2", 1, 0, {1}, "ABCDEF", kRaisedBlock, "ABCDEFABCABCACAABC"},
    {"block pos1 k3", 1, 0, {2}, "ABCDEF", kRaisedBlock, "ABCDEFABCABCABCABC"},
    // /Hidden marks entries 1 to 3 (the rise by 3 before entry 3).
    {"block pos1 hidden k1", 1, 1, {0}, "ABCDEF", kRaisedBlock, "ABCDEFAAAAAAAAAAAA"},
    {"block pos1 hidden k2", 1, 1, {1}, "ABCDEF", kRaisedBlock, "ABCDEFAFAFFAFAFFFA"},
    {"block pos1 hidden k3", 1, 1, {2}, "ABCDEF", kRaisedBlock, "ABCDEFAEFAEFAEFAEF"},
    // Centre strip: two passes, each with its own draw.
    {"block pos2 k1 k3", 2, 0, {0, 2}, "ABCDEF", kRaisedBlock, "DEFDEDDEFDEFDDDDEF"},
    {"block pos2 k2 k1", 2, 0, {1, 0}, "ABCDEF", kRaisedBlock, "DEFDDDDEFDEFDFDDEF"},
    {"block pos2 k3 k2", 2, 0, {2, 1}, "ABCDEF", kRaisedBlock, "DEFDDDDEFDEFDEFDEF"},
    {"block pos2 hidden k1 k3", 2, 1, {0, 2}, "ABCDEF", kRaisedBlock, "DEFDEDDEFDEFDDDDEF"},
    {"block pos2 hidden k3 k2", 2, 1, {2, 1}, "ABCDEF", kRaisedBlock, "DEFDDDDEFDEFDEFDEF"},
    // Right strip: the leftward pass alone.
    {"block pos3 k1", 3, 0, {0}, "ABCDEF", kRaisedBlock, "AEFAAAAEFAEFABCDEF"},
    {"block pos3 k2", 3, 0, {1}, "ABCDEF", kRaisedBlock, "AEFAAAAEFAEFABCDEF"},
    {"block pos3 k3", 3, 0, {2}, "ABCDEF", kRaisedBlock, "AEFAEAAEFAEFABCDEF"},
    {"block pos3 hidden k1", 3, 1, {0}, "ABCDEF", kRaisedBlock, "AEFAAAAEFAEFABCDEF"},
    // A fall by exactly 1 repeats the source; a fall by 2 needs one fill pixel.
    {"fall by 1", 1, 0, {2}, "ABCDEF", {2, 1, 0, 0, 0, 0}, "ABCDEFCCCDEF"},
    {"fall by 2 k1", 1, 0, {0}, "ABCDEF", {2, 0, 0, 0, 0, 0}, "ABCDEFCCCDEF"},
    {"fall by 2 k3", 1, 0, {2}, "ABCDEF", {2, 0, 0, 0, 0, 0}, "ABCDEFCECDEF"},
    // A gap of one pixel in the leftward pass takes its right neighbour, whatever passRandom.
    {"gap of one k1", 3, 0, {0}, "ABCDEF", {0, 0, 0, 0, 1, 1}, "FBCDEEFBCDEF"},
    {"gap of one k3", 3, 0, {2}, "ABCDEF", {0, 0, 0, 0, 1, 1}, "FBCDEEFBCDEF"},
    // First depth value 2 with the strip on the right: the edge copy repeats pixels 6 and 7.
    {"edge copy", 3, 0, {0}, "ABCDEF", {2, 2, 2, 2, 2, 2}, "EFEFCDEFCDEF"},
    // Height images narrower than the first depth: an edge copy source past the row's last pixel
    // is that pixel (sources 7 to 10 become pixel 6 in the first row, source 9 of pixel 3 becomes
    // pixel 8 in the second).
    {"edge copy past the row end", 3, 0, {0}, "ABCDEF", {5}, "FFFFFFF"},
    {"edge copy past the row end, centre", 2, 0, {0, 0}, "ABCDEF", {4, 4, 4}, "FEFFFEFEF"},
};

TEST(LinkRow, WorkedRows) {
  for (const LinkCase& c : kLinkCases) {
    LinkRun state = rowWithStrip(c.patternPos, c.hidden, c.strip, c.depths);
    const uint32_t seed = seedForRemainders(c.remainders);
    seedRandom(state.random, seed);
    const auto width = static_cast<int32_t>(c.depths.size());
    const auto stripWidth = static_cast<int32_t>(std::string(c.strip).size());
    state.link();
    EXPECT_EQ(letters(state.lineBuffer, width + stripWidth), c.expected) << c.name;

    // One draw per pass, and no other.
    EXPECT_EQ(state.random.state, afterDraws(seed, c.remainders.size()).state) << c.name;
  }
}

TEST(LinkRow, MarkHiddenMarksEachRiseFromTheStripStartOn) {
  struct {
    int32_t stripStart;
    std::vector<DepthValue> depths;
    std::vector<DepthValue> expected;
  } cases[] = {
      {0, {0, 0, 0, 3, 3, 3, 3, 0, 0, 0, 0, 0}, {0, -1, -1, -1, 3, 3, 3, 0, 0, 0, 0, 0}},
      // Rises are measured between unmarked values: 0 -> 2 -> 4 marks two and then two more.
      {0, {0, 0, 0, 2, 4, 4}, {0, 0, -1, -1, -1, 4}},
      // A mark never reaches below the strip start, and the first value is the starting level.
      {3, {9, 9, 9, 5, 9, 9}, {9, 9, 9, -1, -1, 9}},
      {2, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
      // Strip start at the end (the strip on the right): nothing is examined.
      {4, {0, 5, 0, 5}, {0, 5, 0, 5}},
  };
  for (auto& c : cases) {
    std::vector<DepthValue> depths = c.depths;
    markHidden(depths.data(), c.stripStart, static_cast<int32_t>(depths.size()));
    EXPECT_EQ(depths, c.expected) << "strip start " << c.stripStart;
  }
}

TEST(LinkRow, FillNeighbourFollowsTheWrappingRule) {
  // S = 68 gives a spread of 11; passRandom 12345 is divisible by 3.
  struct {
    int32_t pixel;
    int32_t k;
  } cases[] = {
      {100, 1},    // u = 1986600
      {101, 9},    // u = 2007981
      {20000, 2},  // u wraps to 1475352704
  };
  for (auto& c : cases) {
    EXPECT_EQ(fillNeighbour(c.pixel, 12345, 68, -1, 30000), c.pixel - c.k) << c.pixel;
    EXPECT_EQ(fillNeighbour(c.pixel, 12345, 68, +1, 30000), c.pixel + c.k) << c.pixel;
  }
  // The remainder of passRandom modulo 3 adds to k for the whole pass.
  EXPECT_EQ(fillNeighbour(100, 12346, 68, -1, 30000), 95);  // k = 1 + 3 + 1
  // Never left of pixel 0, never right of the row's last pixel.
  EXPECT_EQ(fillNeighbour(1, 12347, 68, -1, 30000), 0);
  EXPECT_EQ(fillNeighbour(101, 12345, 68, +1, 105), 105);
}

TEST(LinkRow, FillFromFillRowUnderNoRd) {
  // /NoRD with oversampleFactor 2 and fillWidth 85: pixel 201 is column 100, fillRow pixel 15;
  // mirrored for a narrow pattern, pixel 69.
  for (int32_t narrow : {0, 1}) {
    LinkRun state;
    state.options.fillFromFillRow = true;
    state.options.oversampleFactor = 2;
    state.options.mirrorFillRow = narrow == 1;
    state.options.fillWidth = 85;
    state.options.stripWidth = 136;
    state.options.depthCount = 164;
    state.fillRow.resize(3 * 86 * 2);
    for (int32_t j = 0; j < 85; ++j) {
      state.fillRow[j * 3] = static_cast<uint8_t>(j);
      state.fillRow[j * 3 + 1] = static_cast<uint8_t>(j + 1);
      state.fillRow[j * 3 + 2] = static_cast<uint8_t>(j + 2);
    }
    state.lineBuffer.assign(3 * 300, kUnwritten);
    fillPixel(state.options, state.rows(), 201, 0, -1);
    const int32_t j = narrow == 1 ? 69 : 15;
    EXPECT_EQ(state.lineBuffer[603], j) << "narrow " << narrow;
    EXPECT_EQ(state.lineBuffer[604], j + 1) << "narrow " << narrow;
    EXPECT_EQ(state.lineBuffer[605], j + 2) << "narrow " << narrow;
  }
}

TEST(LinkRow, NoRdFillStillDrawsOncePerPass) {
  // The raised block with the strip in the centre, fill pixels from a fill row of one colour.
  LinkRun state = rowWithStrip(2, 0, "ABCDEF", kRaisedBlock);
  state.options.fillFromFillRow = true;
  state.options.fillWidth = 3;
  state.fillRow.resize(3 * 4);
  for (int32_t j = 0; j < 3; ++j) putLetter(state.fillRow, j, 'Z');
  seedRandom(state.random, 7);
  ASSERT_EQ(state.options.stripStart, 6);
  state.link();
  // Fill pixels 3, 4, 13, 14 come from the fill row; pixel 5 is the gap's copy of pixel 6.
  EXPECT_EQ(letters(state.lineBuffer, 18), "DEFZZDDEFDEFDZZDEF");
  EXPECT_EQ(state.random.state, afterDraws(7, 2).state);
}

TEST(LinkRow, CentreStripOnOnePixelImageStillDrawsTwice) {
  // heightWidth 1 with the strip in the centre: O = 0, the leftward pass has nothing to write.
  LinkRun state = rowWithStrip(2, 0, "ABCDEF", {3});
  seedRandom(state.random, 99);
  ASSERT_EQ(state.options.stripStart, 0);
  state.link();
  EXPECT_EQ(letters(state.lineBuffer, 7), "ABCDEFD");
  EXPECT_EQ(state.random.state, afterDraws(99, 2).state);
}

// Narrow height images with tall depths: the passes, the fill neighbours and the edge copy stay
// inside the row (the buffers are sized exactly, so AddressSanitizer catches any stray access),
// and every pixel of the row is written.
TEST(LinkRow, NarrowImagesWithTallDepthsStayInsideTheRow) {
  for (int32_t stripWidth : {6, 12, 68}) {
    for (int32_t width = 1; width <= 16; ++width) {
      for (int32_t patternPos = 1; patternPos <= 3; ++patternPos) {
        for (int32_t hidden = 0; hidden <= 1; ++hidden) {
          for (uint32_t seed = 1; seed <= 6; ++seed) {
            LinkRun state;
            state.options.patternPos = patternPos;
            state.options.hidden = hidden == 1;
            state.options.stripWidth = stripWidth;
            state.options.depthCount = width;
            const int32_t pixels = width + stripWidth;
            state.lineBuffer.assign(static_cast<size_t>(pixels) * 3, kUnwritten);
            const int32_t start = stripStartFor(patternPos, width);
            state.options.stripStart = start;
            for (int32_t k = 0; k < stripWidth; ++k) {
              putLetter(state.lineBuffer, start + k, static_cast<char>('A' + k % 26));
            }
            // Depths jumping between 0 and the tallest allowed value, varied by the seed.
            RandomState depthRandom;
            seedRandom(depthRandom, seed * 1000 + static_cast<uint32_t>(width));
            state.depthRow.resize(static_cast<size_t>(width));
            for (auto& d : state.depthRow) {
              const int32_t v = nextRandom(depthRandom) % 4;
              d = static_cast<int16_t>(v == 0   ? 0
                                       : v == 1 ? stripWidth - 1
                                       : v == 2 ? stripWidth / 2
                                                : stripWidth - 2);
            }
            seedRandom(state.random, seed);
            state.link();
            const std::string row = letters(state.lineBuffer, pixels);
            EXPECT_EQ(row.find_first_of(".?"), std::string::npos)
                << "S " << stripWidth << " width " << width << " pos " << patternPos << " hidden "
                << hidden << " seed " << seed << ": " << row;
          }
        }
      }
    }
  }
}

// Depth S - 1 is the tallest a row can link: the pixel copies its left neighbour. S would make a
// pixel its own source (left to right) or its own destination (right to left), so S, and anything
// taller, links as S - 1 does.
TEST(LinkRow, DepthOfTheStripWidthLinksAsTheTallestDepth) {
  struct Case {
    const char* name;
    int32_t patternPos;
    std::vector<DepthValue> depths;
    size_t tallestAt;  // the entry that takes S - 1, S or S + 1
    const char* expected;
  };
  const Case cases[] = {
      // Entry 2 links pixel 8 with pixel 7, the copy of pixel 5 (F).
      {"left to right", 1, {3, 4, 0}, 2, "ABCDEFDFF"},
      // Entry 0 puts pixel 6 (D) into pixel 5; the edge copy fills pixels 4 to 0 from the right.
      {"right to left", 3, {0, 4, 3}, 0, "DEFFFDDEF"},
  };
  for (const Case& c : cases) {
    for (const DepthValue tallest : {5, 6, 7}) {  // S - 1, S and S + 1 for a strip of 6
      std::vector<DepthValue> depths = c.depths;
      depths[c.tallestAt] = tallest;
      LinkRun state = rowWithStrip(c.patternPos, 0, "ABCDEF", depths);
      seedRandom(state.random, 1);
      state.link();
      EXPECT_EQ(letters(state.lineBuffer, 9), c.expected) << c.name << ", depth " << tallest;
    }
  }
}

TEST(LinkRow, OutOfRangeDepthsAreBroughtIntoRange) {
  // A negative value other than the hidden mark counts as 0, a value of S or more as S - 1.
  LinkRun low = rowWithStrip(3, 0, "ABCDEF", {-5, -5, -5, -5, -5, -5});
  seedRandom(low.random, 1);
  low.link();
  EXPECT_EQ(letters(low.lineBuffer, 12), "ABCDEFABCDEF");

  LinkRun high = rowWithStrip(1, 0, "ABCDEF", {400, 400, 400});
  seedRandom(high.random, 1);
  high.link();
  EXPECT_EQ(letters(high.lineBuffer, 9), "ABCDEFFFF");
}

}  // namespace
