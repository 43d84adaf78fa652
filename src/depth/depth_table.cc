#include "depth/depth_table.h"

#include <array>
#include <cstddef>
#include <new>

#include "depth/depth_row.h"
#include "image/image.h"

namespace {

// Entries a layout's table has: one per stored value, or per luminance for colour.
size_t entryCount(PixelLayout layout) {
  switch (layout) {
    case PixelLayout::kGrey8:
      return 256;
    case PixelLayout::kGrey16:
      return 65536;
    case PixelLayout::kBgr:
      return kLargestLuminance + 1;
    case PixelLayout::kGrey24:
      break;
  }
  return 0;
}

}  // namespace

int buildDepthTable(const DepthMapping& mapping, DepthTable& table) {
  table.mapping = mapping;
  table.depths.clear();
  const size_t count = entryCount(mapping.layout);
  if (count == 0) return 0;
  try {
    table.depths.resize(count);
  } catch (const std::bad_alloc&) {
    return 1;
  }
  for (size_t v = 0; v < count; ++v) {
    const auto value = static_cast<int32_t>(v);
    DepthValue depth = 0;
    if (mapping.layout == PixelLayout::kBgr) {
      const int32_t u = mapping.invert ? kLargestLuminance - value : value;
      depth = depthOfScaledHeight(mapping, int64_t{u} * 1000);
    } else {
      // The value as the file stores it, low byte first, read back by the same rule as a pixel.
      const std::array<uint8_t, 3> stored = {static_cast<uint8_t>(v & 0xFF),
                                             static_cast<uint8_t>(v >> 8), 0};
      const int32_t bytes = greyBytes(mapping.layout);
      const int64_t h = heightValue(stored.data(), bytes, mapping.invert);
      if (bytes == 1) {
        depth = depthOfScaledHeight(mapping, h * 1000);
      } else if (value != 0) {  // a raw 0 is no height: depth 0 whatever the mapping
        depth = depthOfScaledHeight(mapping, h);
      }
    }
    table.depths[v] = depth;
  }
  return 0;
}

namespace {

// The table's depth of every pixel, each written kRepeat times in a row.
template <int32_t kRepeat>
void lookUpRow(const DepthTable& table, const uint8_t* heights, int32_t width,
               DepthValue* depthRow) {
  const DepthValue* depths = table.depths.data();
  const auto put = [&](int32_t i, DepthValue depth) {
    for (int32_t copy = 0; copy < kRepeat; ++copy) depthRow[i * kRepeat + copy] = depth;
  };
  switch (table.mapping.layout) {
    case PixelLayout::kGrey8:
      for (int32_t i = 0; i < width; ++i) put(i, depths[heights[i]]);
      return;
    case PixelLayout::kGrey16:
      for (int32_t i = 0; i < width; ++i) {
        const uint8_t* p = heights + 2 * static_cast<size_t>(i);
        put(i, depths[p[0] | (p[1] << 8)]);
      }
      return;
    case PixelLayout::kBgr:
      for (int32_t i = 0; i < width; ++i) {
        put(i, depths[luminance(heights + 3 * static_cast<size_t>(i))]);
      }
      return;
    case PixelLayout::kGrey24:
      break;
  }
  // No table: the division, then the copies from the right end, so that no value is overwritten
  // before it is read.
  convertDepthRow(table.mapping, heights, width, depthRow);
  for (int32_t i = width - 1; i >= 0 && kRepeat > 1; --i) put(i, depthRow[i]);
}

}  // namespace

void convertDepthRow(const DepthTable& table, const uint8_t* heights, int32_t width,
                     DepthValue* depthRow) {
  lookUpRow<1>(table, heights, width, depthRow);
}

void convertDepthRow(const DepthTable& table, const uint8_t* heights, int32_t width, int32_t repeat,
                     DepthValue* depthRow) {
  switch (repeat) {
    case 2:
      lookUpRow<2>(table, heights, width, depthRow);
      return;
    case 4:
      lookUpRow<4>(table, heights, width, depthRow);
      return;
    default:
      lookUpRow<1>(table, heights, width, depthRow);
  }
}
