#include "engine/oversampling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Pixels as letters: letter X is the pixel (X, X + 1, X + 2), so a mix-up of channels shows.
std::vector<uint8_t> pixelsOf(const std::string& letters, size_t room) {
  std::vector<uint8_t> bytes(3 * room, 0xEE);
  for (size_t i = 0; i < letters.size(); ++i) {
    for (int c = 0; c < 3; ++c) bytes[3 * i + c] = static_cast<uint8_t>(letters[i] + c);
  }
  return bytes;
}

std::string lettersOf(const std::vector<uint8_t>& bytes) {
  std::string letters;
  for (size_t i = 0; i + 2 < bytes.size(); i += 3) {
    bool whole = bytes[i + 1] == bytes[i] + 1 && bytes[i + 2] == bytes[i] + 2;
    letters += whole ? static_cast<char>(bytes[i]) : '?';
  }
  return letters;
}

TEST(Oversampling, ReplicateStripRepeatsEachPixelFromTheRight) {
  struct Case {
    std::string strip;
    int32_t factor;
    std::string expected;  // the whole buffer afterwards; unused room reads as '?'
    // clang-format off
  } cases[] = {
      {"ABC", 1, "ABC?????????"},
      {"ABC", 2, "AABBCC??????"},
      {"ABC", 4, "AAAABBBBCCCC"},
      {"ABC", 3, "ABC?????????"},  // only 2 and 4 are oversampling factors
      {"A", 4, "AAAA????????"},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::vector<uint8_t> buffer = pixelsOf(c.strip, 12);
    replicateStrip(buffer.data(), static_cast<int32_t>(c.strip.size()), c.factor);
    EXPECT_EQ(lettersOf(buffer), c.expected) << c.strip << " factor " << c.factor;
  }
}

TEST(Oversampling, ReplicateStripWorksInPlaceInsideTheRow) {
  // The strip sits in the middle of lineBuffer: the pixels before it stay as they are.
  std::vector<uint8_t> buffer = pixelsOf("XYABC", 14);
  replicateStrip(buffer.data() + 6, 3, 4);
  EXPECT_EQ(lettersOf(buffer), "XYAAAABBBBCCCC");
}

TEST(Oversampling, ReplicateDepths) {
  struct Case {
    std::vector<DepthValue> depths;
    int32_t factor;
    std::vector<DepthValue> expected;
  } cases[] = {
      {{5, 7, 0}, 2, {5, 5, 7, 7, 0, 0}},
      {{5, 7, 0}, 4, {5, 5, 5, 5, 7, 7, 7, 7, 0, 0, 0, 0}},
      {{5, 7, 0}, 1, {5, 7, 0}},
      {{-1, 300}, 2, {-1, -1, 300, 300}},
  };
  for (const Case& c : cases) {
    std::vector<DepthValue> row(c.depths.size() * 4, 99);
    std::copy(c.depths.begin(), c.depths.end(), row.begin());
    replicateDepths(row.data(), static_cast<int32_t>(c.depths.size()), c.factor);
    std::vector<DepthValue> expected = c.expected;
    expected.resize(row.size(), 99);
    if (c.factor == 1) std::fill(expected.begin() + 3, expected.end(), int16_t{99});
    EXPECT_EQ(row, expected) << "factor " << c.factor;
  }
}

TEST(Oversampling, AveragePairsRoundsDownPerChannel) {
  struct Case {
    std::vector<uint8_t> pair;  // two pixels
    std::vector<uint8_t> expected;
  } cases[] = {
      {{10, 20, 30, 11, 21, 31}, {10, 20, 30}},
      {{255, 0, 1, 254, 1, 0}, {254, 0, 0}},
      {{255, 255, 255, 255, 255, 255}, {255, 255, 255}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> row = c.pair;
    averagePairs(row.data(), 1);
    EXPECT_EQ(std::vector<uint8_t>(row.begin(), row.begin() + 3), c.expected)
        << int(c.pair[0]) << "," << int(c.pair[1]) << "," << int(c.pair[2]);
  }
}

TEST(Oversampling, AveragePairsPacksInPlaceFromTheLeft) {
  // Built pixel j is (j, 2j, 100 + j); pair k (pixels 2k, 2k + 1) averages to (2k, 4k + 1,
  // 100 + 2k), each half rounded down. The built pixels right of the packed ones stay as they were.
  std::vector<uint8_t> row(3 * 8);
  for (int k = 0; k < 8; ++k) {
    row[3 * k] = static_cast<uint8_t>(k);
    row[3 * k + 1] = static_cast<uint8_t>(2 * k);
    row[3 * k + 2] = static_cast<uint8_t>(100 + k);
  }
  averagePairs(row.data(), 3);
  const std::vector<uint8_t> expected = {0, 1, 100, 2, 5,  102, 4, 9,  104, 3, 6,  103,
                                         4, 8, 104, 5, 10, 105, 6, 12, 106, 7, 14, 107};
  EXPECT_EQ(row, expected);
}

// Every byte of every packed pixel is the rounded-down mean of its two sources, whatever the bytes
// (both extremes included) and the count, and nothing right of the packed pixels changes.
TEST(Oversampling, AveragePairsGivesEachBytesMeanForAnyRow) {
  uint32_t noise = 7;
  for (int32_t count = 1; count <= 40; ++count) {
    std::vector<uint8_t> row(6 * static_cast<size_t>(count));
    for (uint8_t& byte : row) {
      noise = noise * 1103515245u + 12345u;
      const uint32_t pick = noise >> 28;
      byte = pick == 0 ? 0 : pick == 1 ? 255 : static_cast<uint8_t>(noise >> 16);
    }
    const std::vector<uint8_t> built = row;
    averagePairs(row.data(), count);
    for (size_t j = 0; j < 3 * static_cast<size_t>(count); ++j) {
      const size_t k = j / 3;
      const size_t c = j % 3;
      ASSERT_EQ(row[j], (built[6 * k + c] + built[6 * k + 3 + c]) / 2)
          << "count " << count << " byte " << j;
    }
    EXPECT_TRUE(std::equal(row.begin() + 3 * count, row.end(), built.begin() + 3 * count)) << count;
  }
}

// The packed count follows the output geometry: outWidth, plus the pixels that the writer skips
// under /CutOff.
TEST(Oversampling, AveragePairsCountsTheSkippedPixelsUnderCutOff) {
  struct Case {
    int32_t cutOff, doubleRes, outWidth;
    int32_t packed;
  } cases[] = {
      {0, 0, 708, 708},    // /VInc: 1416 built pixels to 708
      {1, 0, 640, 674},    // /VInc /CutOff: 34 skipped pixels packed as well
      {0, 1, 1416, 1416},  // /VInc /Double: 2832 to 1416
      {1, 1, 1280, 1348},  // /VInc /Double /CutOff: cutOffStart 68
  };
  for (const Case& c : cases) {
    RowPlanOptions options;
    options.virtualIncrease = true;
    options.cutOff = c.cutOff == 1;
    options.doubleRes = c.doubleRes == 1;
    const RowPlan plan = planRows(options, 640, 480);
    ASSERT_EQ(plan.outWidth, c.outWidth);
    std::vector<uint8_t> lineBuffer(static_cast<size_t>(plan.lineBufferBytes));
    // Built pixel j holds the byte j % 2 * 2 + 1 in every channel, so every packed pair gives 2
    // and an unpacked pixel keeps 1 or 3.
    for (size_t j = 0; j < lineBuffer.size() / 3; ++j) {
      for (size_t ch = 0; ch < 3; ++ch)
        lineBuffer[3 * j + ch] = static_cast<uint8_t>(j % 2 * 2 + 1);
    }
    averagePairs(plan, lineBuffer);
    int32_t packed = 0;
    while (lineBuffer[3 * static_cast<size_t>(packed)] == 2) ++packed;
    EXPECT_EQ(packed, c.packed) << "cutOff " << c.cutOff << " doubleRes " << c.doubleRes;
  }
}

TEST(Oversampling, AveragePairsStaysInsideAShortBuffer) {
  RowPlan plan;
  plan.averageBack = true;
  plan.outWidth = 100;
  std::vector<uint8_t> lineBuffer(3 * 10, 8);  // room for only 5 packed pixels
  averagePairs(plan, lineBuffer);
  EXPECT_EQ(lineBuffer, std::vector<uint8_t>(30, 8));
}

}  // namespace
