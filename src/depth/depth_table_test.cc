#include "depth/depth_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "depth/depth_row.h"

namespace {

struct MappingCase {
  const char* name;
  bool invert;
  int32_t scale;
  int32_t offset;
};

// The scales the range scaling gives (full range, Z-stretched), and mappings at the edges: a
// negative scale, quotients beyond 16 bits, offsets that put most heights below 0.
const MappingCase kMappings[] = {
    {"8-bit full range", false, 15625, 7812},
    {"colour full range", false, 468750, 234375},
    {"16-bit full range", false, 4015, 2007},
    {"16-bit stretched, inverted", true, 1991, 26505},
    {"8-bit stretched", false, 9191, 45405},
    {"negative scale", false, -15625, -7812},
    {"quotients beyond 16 bits", false, 1, -10000},
    {"scale 1", true, 1, 0},
    {"large offset", false, 3, 2000000000},
};

// Converts `heights` (count pixels) by formula and by table and expects the same values.
void expectSameDepths(const DepthMapping& mapping, const std::vector<uint8_t>& heights,
                      int32_t count, const char* name) {
  DepthTable table;
  ASSERT_EQ(buildDepthTable(mapping, table), 0);
  std::vector<DepthValue> byFormula(static_cast<size_t>(count));
  std::vector<DepthValue> byTable(static_cast<size_t>(count), 0x5555);
  convertDepthRow(mapping, heights.data(), count, byFormula.data());
  convertDepthRow(table, heights.data(), count, byTable.data());
  for (size_t i = 0; i < byFormula.size(); ++i) {
    ASSERT_EQ(byTable[i], byFormula[i]) << name << ", pixel " << i;
  }
}

DepthMapping mappingOf(PixelLayout layout, const MappingCase& c) {
  DepthMapping mapping;
  mapping.layout = layout;
  mapping.invert = c.invert;
  mapping.scale = c.scale;
  mapping.offset = c.offset;
  return mapping;
}

TEST(DepthTable, GivesTheFormulasValueForEveryGreyValue) {
  std::vector<uint8_t> grey8;
  for (int v = 0; v < 256; ++v) grey8.push_back(static_cast<uint8_t>(v));
  std::vector<uint8_t> grey16;
  for (int v = 0; v < 65536; ++v) {
    grey16.push_back(static_cast<uint8_t>(v & 0xFF));
    grey16.push_back(static_cast<uint8_t>(v >> 8));
  }
  for (const MappingCase& c : kMappings) {
    expectSameDepths(mappingOf(PixelLayout::kGrey8, c), grey8, 256, c.name);
    expectSameDepths(mappingOf(PixelLayout::kGrey16, c), grey16, 65536, c.name);
  }
}

TEST(DepthTable, GivesTheFormulasValueForEveryColour) {
  // One row per green value holds every blue and red. Every green value for the first mappings;
  // a sample of them for the rest keeps the test quick under the sanitizers.
  std::vector<uint8_t> row(3 * 65536);
  for (size_t m = 0; m < std::size(kMappings); ++m) {
    const int step = m < 2 ? 1 : 17;
    for (int green = 0; green < 256; green += step) {
      for (int i = 0; i < 65536; ++i) {
        row[3 * static_cast<size_t>(i)] = static_cast<uint8_t>(i & 0xFF);  // blue
        row[3 * static_cast<size_t>(i) + 1] = static_cast<uint8_t>(green);
        row[3 * static_cast<size_t>(i) + 2] = static_cast<uint8_t>(i >> 8);  // red
      }
      expectSameDepths(mappingOf(PixelLayout::kBgr, kMappings[m]), row, 65536, kMappings[m].name);
    }
  }
}

TEST(DepthTable, TwentyFourBitGreyKeepsTheDivision) {
  std::vector<uint8_t> row;
  for (const int32_t v : {0, 1, 8388608, 16777215, 16777214, 514007, 65536}) {
    for (int b = 0; b < 3; ++b) row.push_back(static_cast<uint8_t>(v >> (8 * b)));
  }
  for (const MappingCase& c : kMappings) {
    const DepthMapping mapping = mappingOf(PixelLayout::kGrey24, c);
    DepthTable table;
    ASSERT_EQ(buildDepthTable(mapping, table), 0);
    EXPECT_TRUE(table.depths.empty());
    expectSameDepths(mapping, row, 7, c.name);
  }
}

// Rows built at two or four times the width take every value two or four times in a row.
TEST(DepthTable, WritesEachValueAsOftenAsTheRowIsWidened) {
  for (const PixelLayout layout :
       {PixelLayout::kGrey8, PixelLayout::kGrey16, PixelLayout::kGrey24, PixelLayout::kBgr}) {
    const int32_t width = 37;
    std::vector<uint8_t> heights(static_cast<size_t>(width * bytesPerPixel(layout)));
    for (size_t i = 0; i < heights.size(); ++i) heights[i] = static_cast<uint8_t>(i * 97 + 3);
    DepthMapping mapping = mappingOf(layout, kMappings[2]);
    mapping.scale = 7;  // many different depths
    DepthTable table;
    ASSERT_EQ(buildDepthTable(mapping, table), 0);
    std::vector<DepthValue> once(static_cast<size_t>(width));
    convertDepthRow(mapping, heights.data(), width, once.data());
    for (const int32_t repeat : {1, 2, 4}) {
      std::vector<DepthValue> widened(static_cast<size_t>(width * repeat) + 3, 0x5555);
      convertDepthRow(table, heights.data(), width, repeat, widened.data());
      for (int32_t i = 0; i < width * repeat; ++i) {
        ASSERT_EQ(widened[static_cast<size_t>(i)], once[static_cast<size_t>(i / repeat)])
            << "layout " << static_cast<int>(layout) << ", repeat " << repeat << ", value " << i;
      }
      EXPECT_EQ(widened.back(), 0x5555) << "past the row";
    }
  }
}

}  // namespace
