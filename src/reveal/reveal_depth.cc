#include "reveal/reveal_depth.h"

#include <algorithm>
#include <cstddef>

#include "reveal/row_bands.h"
#include "reveal/row_match.h"

int32_t defaultDepthRange(int32_t strip) {
  const int32_t range = strip * 24 / 100 + 1;
  return range < strip ? range : strip - 1;
}

RevealedDepth revealDepth(const Image& picture, const RevealSettings& settings) {
  RevealedDepth revealed;
  revealed.width = picture.width;
  revealed.height = picture.height;
  revealed.strip = settings.strip;
  revealed.depthRange = settings.depthRange;
  revealed.distances.assign(
      static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height), 0);

  const MatchRange range = matchRangeFor(settings.strip, settings.depthRange);
  const int32_t bands = bandThreadCount(settings.threads, picture.height);
  // Every band gets its scratch here, before any thread starts, so that running out of memory
  // is found on this thread.
  std::vector<MatchScratch> scratch(static_cast<size_t>(bands));
  for (MatchScratch& s : scratch) sizeMatchScratch(s, range, picture.width);
  std::vector<int64_t> unknown(static_cast<size_t>(bands), 0);

  // Each band writes only its own rows of the distances and its own count.
  forEachRowBand(picture.height, bands, [&](int32_t band, int32_t first, int32_t end) {
    unknown[static_cast<size_t>(band)] = matchRows(
        picture, first, end, range, scratch[static_cast<size_t>(band)], revealed.distances.data());
  });
  for (int64_t count : unknown) revealed.unknownCount += count;
  return revealed;
}

Image depthMapImage(const RevealedDepth& revealed, bool raw, int32_t unknownValue) {
  Image map;
  map.width = revealed.width;
  map.height = revealed.height;
  map.layout = PixelLayout::kGrey8;
  map.rowBytes = revealed.width;
  map.pixels.assign(revealed.distances.size(), static_cast<uint8_t>(unknownValue));
  const int32_t strip = kHalfPixels * revealed.strip;
  int32_t nearest = 0;
  for (int16_t distance : revealed.distances) {
    if (distance != kUnknownDistance) nearest = std::max(nearest, strip - distance);
  }
  for (size_t i = 0; i < revealed.distances.size(); ++i) {
    const int16_t distance = revealed.distances[i];
    if (distance == kUnknownDistance) continue;
    const int32_t depth = strip - distance;
    // Rounded to the nearest grey; a picture with no depth anywhere stays black.
    const int32_t value = raw ? (depth + 1) / kHalfPixels
                              : (nearest == 0 ? 0 : (depth * 255 + nearest / 2) / nearest);
    map.pixels[i] = static_cast<uint8_t>(value);
  }
  return map;
}
