#include "reveal/row_match.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <limits>

#include "support/pixel.h"

namespace {

// A pixel with no partner (nearer the row start than the distance, or past the row end) costs as
// much as the greatest difference of two pixels.
constexpr uint16_t kNoPartner = 3 * 255;

size_t distanceCount(const MatchRange& range) {
  return static_cast<size_t>(range.strip - range.nearest + 1);
}

uint64_t columnRows(const MatchRange& range) {
  return 2 * static_cast<uint64_t>(range.halfHeight) + 1;
}

// The largest cost kept for a column in a picture of `height` rows: kNoPartner for each of its
// rows in the picture.
uint64_t largestCost(const MatchRange& range, int32_t height) {
  return kNoPartner * std::min(columnRows(range), static_cast<uint64_t>(std::max(height, 0)));
}

// Whether the kept costs fit 16 bits.
bool narrowCosts(const MatchRange& range, int32_t height) {
  return largestCost(range, height) <= 0xFFFF;
}

// Whether the sums along the row do: a sum is a cost (kNoPartner for each row of the column, for
// a pixel whose partner lies past the row's end) plus at most the edge penalty, twice the row's
// typical cost, which is itself a kept cost plus one.
bool narrowSums(const MatchRange& range, int32_t height) {
  return kNoPartner * columnRows(range) + 2 * (largestCost(range, height) + 1) <= 0xFFFF;
}

// The pixels between two kept sums from the left: about the square root of the width, which
// makes the kept sums and one span's together fewest.
int32_t spanFor(int32_t width) {
  int32_t span = 1;
  while (static_cast<int64_t>(span) * span < width) ++span;
  return span;
}

// Moves the column of rows down: row `leaving`'s differences are taken from the costs and row
// `entering`'s added, a row's differences being pixel x against pixel x - distance, kNoPartner
// where there is none. A row beyond the picture tells nothing and adds nothing. Returns the sum of
// all the costs afterwards.
template <typename Cost>
uint64_t moveColumn(const Image& picture, int32_t leaving, int32_t entering,
                    const MatchRange& range, Cost* costs) {
  const size_t count = distanceCount(range);
  const size_t width = static_cast<size_t>(picture.width);
  const size_t nearest = static_cast<size_t>(range.nearest);
  const size_t strip = static_cast<size_t>(range.strip);
  auto rowOf = [&](int32_t y) {
    return y >= 0 && y < picture.height ? imageRow(picture, y) : nullptr;
  };
  const uint8_t* out = rowOf(leaving);
  const uint8_t* in = rowOf(entering);
  // The difference of pixel x of `row` with the one `distance` to its left.
  auto difference = [](const uint8_t* row, size_t x, size_t distance) -> int32_t {
    if (row == nullptr) return 0;
    return x >= distance ? pixelDifference(row + 3 * x, row + 3 * (x - distance)) : kNoPartner;
  };
  uint64_t total = 0;
  for (size_t x = 0; x < width; ++x) {
    Cost* at = costs + x * count;
    if (x >= strip && in != nullptr && out != nullptr) {
      // Every distance has a partner, in both rows.
      const uint8_t* now = in + 3 * x;
      const uint8_t* before = out + 3 * x;
      for (size_t k = 0; k < count; ++k) {
        const size_t back = 3 * (nearest + k);
        at[k] = static_cast<Cost>(static_cast<int32_t>(at[k]) + pixelDifference(now, now - back) -
                                  pixelDifference(before, before - back));
        total += at[k];
      }
      continue;
    }
    for (size_t k = 0; k < count; ++k) {
      const size_t distance = nearest + k;
      at[k] = static_cast<Cost>(static_cast<int32_t>(at[k]) + difference(in, x, distance) -
                                difference(out, x, distance));
      total += at[k];
    }
  }
  return total;
}

// The penalties of the sums along the row.
struct Penalties {
  uint32_t slope = 0;  // the distance changes by one from one pixel to the next
  uint32_t edge = 0;   // it changes by more
};

// One step of the sums along the row: each distance's sum at this pixel, with this pixel's
// costs, takes the cheapest way from the pixel before (the same distance, one more or less for the
// slope penalty, any other for the edge penalty), less the cheapest sum there so that the numbers
// stay small.
void stepSums(const uint32_t* previous, const uint32_t* cost, size_t count, Penalties penalties,
              uint32_t* current) {
  const uint32_t least = *std::min_element(previous, previous + count);
  const uint32_t jump = least + penalties.edge;
  auto way = [&](size_t k, uint32_t neighbour) {
    return std::min(std::min(previous[k], jump), neighbour + penalties.slope);
  };
  if (count == 1) {
    current[0] = cost[0] + std::min(previous[0], jump) - least;
    return;
  }
  current[0] = cost[0] + way(0, previous[1]) - least;
  // The distances between the ends have a neighbour on either side; without a test for the
  // ends, this loop is done several distances at a time.
  for (size_t k = 1; k + 1 < count; ++k) {
    current[k] = cost[k] + way(k, std::min(previous[k - 1], previous[k + 1])) - least;
  }
  current[count - 1] = cost[count - 1] + way(count - 1, previous[count - 2]) - least;
}

// A pixel's cheapest distance in one direction (the first of equal ones), and whether it is
// clear apart from the partner's answer (see matchRows).
struct Choice {
  int32_t index = 0;
  uint8_t clear = 0;
};

Choice choose(const uint32_t* sums, const uint32_t* own, const uint32_t* windows, size_t count) {
  const size_t best = static_cast<size_t>(std::min_element(sums, sums + count) - sums);
  // The rivals are the distances two or more away from the best.
  uint32_t rivalSum = std::numeric_limits<uint32_t>::max();
  uint32_t rivalWindow = std::numeric_limits<uint32_t>::max();
  const size_t below = best >= 2 ? best - 1 : 0;
  for (size_t k = 0; k < below; ++k) {
    rivalSum = std::min(rivalSum, sums[k]);
    rivalWindow = std::min(rivalWindow, windows[k]);
  }
  for (size_t k = best + 2; k < count; ++k) {
    rivalSum = std::min(rivalSum, sums[k]);
    rivalWindow = std::min(rivalWindow, windows[k]);
  }
  uint32_t least = own[0];
  uint32_t most = own[0];
  for (size_t k = 1; k < count; ++k) {
    least = std::min(least, own[k]);
    most = std::max(most, own[k]);
  }
  Choice choice;
  choice.index = static_cast<int32_t>(best);
  choice.clear = least < most && sums[best] < rivalSum && rivalWindow > 0 ? 1 : 0;
  return choice;
}

// One direction's choices for a row: kLeftward compares pixel x with x - distance, otherwise
// with x + distance (the same costs, seen from the left member of each pair).
struct SideChoices {
  int16_t* index;
  uint8_t* clear;
  int8_t* step;
};

// The sums along the row of one direction, from the left (kept every span pixels in `kept`) and
// then from the right, and from them and the tie window's sums each pixel's choice, whole and half
// pixels.
template <bool kLeftward, typename Cost, typename Kept>
void chooseSide(const MatchRange& range, int32_t width, const Cost* costs, Kept* kept,
                Penalties penalties, uint32_t noPartner, MatchScratch& scratch, SideChoices out) {
  const size_t count = distanceCount(range);
  const int32_t nearest = range.nearest;
  // Pixel w's cost at distance index k, where w has a partner that way; past the row, none.
  auto partnerAt = [&](int32_t w, size_t k) {
    return kLeftward ? w : w + nearest + static_cast<int32_t>(k);
  };
  auto hasPartner = [&](int32_t w, size_t k) {
    return kLeftward ? w >= nearest + static_cast<int32_t>(k)
                     : w + nearest + static_cast<int32_t>(k) < width;
  };
  auto loadCosts = [&](int32_t x, uint32_t* into) {
    if (kLeftward) {
      const Cost* at = costs + static_cast<size_t>(x) * count;
      for (size_t k = 0; k < count; ++k) into[k] = at[k];
    } else {
      for (size_t k = 0; k < count; ++k) {
        const int32_t partner = partnerAt(x, k);
        into[k] =
            partner < width ? uint32_t{costs[static_cast<size_t>(partner) * count + k]} : noPartner;
      }
    }
  };
  // The tie window leaves out what has no partner, and what lies beyond the row.
  auto windowCost = [&](int32_t w, size_t k) -> uint32_t {
    if (w < 0 || w >= width || !hasPartner(w, k)) return 0;
    return costs[static_cast<size_t>(partnerAt(w, k)) * count + k];
  };

  // From the left, the sums at every span-th pixel kept.
  const int32_t span = scratch.span;
  uint32_t* own = scratch.own.data();
  uint32_t* previous = scratch.previous.data();
  uint32_t* current = scratch.current.data();
  for (int32_t x = 0; x < width; ++x) {
    loadCosts(x, own);
    if (x == 0) {
      std::copy(own, own + count, current);
    } else {
      stepSums(previous, own, count, penalties, current);
    }
    if (x % span == 0) {
      Kept* into = kept + static_cast<size_t>(x / span) * count;
      for (size_t k = 0; k < count; ++k) into[k] = static_cast<Kept>(current[k]);
    }
    std::swap(previous, current);
  }

  const int32_t half = range.halfWidth;
  uint32_t* windows = scratch.windows.data();
  uint32_t* sums = scratch.sums.data();
  for (size_t k = 0; k < count; ++k) {
    windows[k] = 0;
    for (int32_t w = width - 1 - half; w <= width - 1 + half; ++w) windows[k] += windowCost(w, k);
  }
  uint32_t* segment = scratch.segment.data();
  for (int32_t x = width - 1; x >= 0; --x) {
    if (span > 1 && (x == width - 1 || (x + 1) % span == 0)) {
      // The sums from the left of the span that ends at x, made again from its checkpoint.
      const int32_t start = x / span * span;
      const Kept* from = kept + static_cast<size_t>(x / span) * count;
      for (size_t k = 0; k < count; ++k) segment[k] = from[k];
      for (int32_t w = start + 1; w <= x; ++w) {
        const size_t at = static_cast<size_t>(w - start) * count;
        loadCosts(w, scratch.spanOwn.data());
        stepSums(segment + at - count, scratch.spanOwn.data(), count, penalties, segment + at);
      }
    }
    loadCosts(x, own);
    if (x == width - 1) {
      std::copy(own, own + count, current);
    } else {
      stepSums(previous, own, count, penalties, current);
      // The window moves one pixel to the left.
      for (size_t k = 0; k < count; ++k) {
        windows[k] += windowCost(x - half, k);
        windows[k] -= windowCost(x + half + 1, k);
      }
    }
    // From the left and from the right, the pixel's own costs counted once.
    if (span == 1) {
      const Kept* fromLeft = kept + static_cast<size_t>(x) * count;
      for (size_t k = 0; k < count; ++k) sums[k] = uint32_t{fromLeft[k]} + current[k] - own[k];
    } else {
      const uint32_t* fromLeft = segment + static_cast<size_t>(x % span) * count;
      for (size_t k = 0; k < count; ++k) sums[k] = fromLeft[k] + current[k] - own[k];
    }
    const Choice choice = choose(sums, own, windows, count);
    const size_t best = static_cast<size_t>(choice.index);
    // Half a pixel more or less where both the sums along the row and the pixel's own window lean
    // the same way: each alone often leans by chance.
    const int32_t alongRow = halfPixelStep(sums, best, count);
    const int32_t inWindow = halfPixelStep(windows, best, count);
    const size_t at = static_cast<size_t>(x);
    out.index[at] = static_cast<int16_t>(choice.index);
    out.clear[at] = choice.clear;
    out.step[at] = static_cast<int8_t>(alongRow == inWindow ? alongRow : 0);
    std::swap(previous, current);
  }
}

// One row's distances from both directions' choices.
int64_t combineChoices(const MatchRange& range, MatchScratch& scratch) {
  const int32_t width = scratch.width;
  int64_t unknown = 0;
  for (int32_t x = 0; x < width; ++x) {
    const size_t at = static_cast<size_t>(x);
    // From the strip width on every distance has a partner to the left; before it, to the right.
    const bool leftwards = x >= range.strip;
    const int32_t index = leftwards ? scratch.leftChoice[at] : scratch.rightChoice[at];
    const bool clear = (leftwards ? scratch.leftClear[at] : scratch.rightClear[at]) == 1;
    int32_t distance = kUnknownDistance;
    const int32_t d = range.nearest + index;
    const int32_t partner = leftwards ? x - d : x + d;
    if (clear && partner >= 0 && partner < width) {
      const size_t p = static_cast<size_t>(partner);
      const int32_t back = leftwards ? scratch.rightChoice[p] : scratch.leftChoice[p];
      if (std::abs(back - index) <= 1) {
        distance = kHalfPixels * d + (leftwards ? scratch.leftStep[at] : scratch.rightStep[at]);
      }
    }
    scratch.distances[at] = distance;
    if (distance == kUnknownDistance) ++unknown;
  }
  return unknown;
}

template <typename Cost, typename Kept>
int64_t matchRowsIn(const Image& picture, int32_t first, int32_t end, const MatchRange& range,
                    MatchScratch& scratch, Cost* costs, Kept* kept,
                    const std::function<void(int32_t, const int32_t*)>& take) {
  const int32_t width = picture.width;
  const size_t count = distanceCount(range);
  const size_t volume = static_cast<size_t>(width) * count;
  const int32_t rows = 2 * range.halfHeight + 1;
  // The costs of a column of rows, kept as the column moves down.
  std::fill(costs, costs + volume, Cost{0});
  uint64_t total = 0;
  for (int32_t yy = first - range.halfHeight; yy <= first + range.halfHeight; ++yy) {
    total = moveColumn(picture, -1, yy, range, costs);
  }
  const uint32_t noPartner = kNoPartner * static_cast<uint32_t>(rows);

  int64_t unknown = 0;
  for (int32_t y = first; y < end; ++y) {
    if (y > first) {
      total = moveColumn(picture, y - range.halfHeight - 1, y + range.halfHeight, range, costs);
    }
    // The penalties follow the row's typical cost, so that a low-contrast picture is smoothed no
    // more than a high-contrast one: half a typical cost for a slope, twice it for an edge.
    const uint32_t typical = static_cast<uint32_t>(total / volume) + 1;
    const Penalties penalties{typical / 2, 2 * typical};
    chooseSide<true>(
        range, width, costs, kept, penalties, noPartner, scratch,
        SideChoices{scratch.leftChoice.data(), scratch.leftClear.data(), scratch.leftStep.data()});
    chooseSide<false>(range, width, costs, kept, penalties, noPartner, scratch,
                      SideChoices{scratch.rightChoice.data(), scratch.rightClear.data(),
                                  scratch.rightStep.data()});
    unknown += combineChoices(range, scratch);
    take(y, scratch.distances.data());
  }
  return unknown;
}

}  // namespace

int32_t halfPixelStep(const uint32_t* sums, size_t best, size_t count) {
  if (best == 0 || best + 1 == count) return 0;
  const int64_t before = sums[best - 1];
  const int64_t after = sums[best + 1];
  const int64_t curve = before - 2 * int64_t{sums[best]} + after;
  const int64_t lean = before - after;
  // The lowest point lies lean / (2 curve) pixels from best: a quarter pixel or more is nearer the
  // half than the whole pixel, and a quarter exactly goes to the half.
  if (curve <= 0 || 2 * std::abs(lean) < curve) return 0;
  return lean > 0 ? 1 : -1;
}

MatchRange matchRangeFor(int32_t strip, int32_t depthRange) {
  MatchRange range;
  range.strip = strip;
  range.nearest = strip - depthRange;
  const int32_t scale = std::max(1, (strip + 34) / 68);
  range.halfHeight = scale;
  range.halfWidth = 7 * scale;
  return range;
}

uint64_t matchScratchBytes(const MatchRange& range, int32_t width, int32_t height,
                           bool keepEverySum) {
  const uint64_t count = distanceCount(range);
  const uint64_t pixels = static_cast<uint64_t>(width);
  const uint64_t span = static_cast<uint64_t>(keepEverySum ? 1 : spanFor(width));
  const uint64_t kept = (pixels + span - 1) / span * count * (narrowSums(range, height) ? 2 : 4);
  const uint64_t segment = span > 1 ? span * count * sizeof(uint32_t) : 0;
  return pixels * count * (narrowCosts(range, height) ? 2 : 4) + kept + segment +
         6 * count * sizeof(uint32_t) +
         pixels * (2 * sizeof(int16_t) + 4 * sizeof(uint8_t) + sizeof(int32_t));
}

void sizeMatchScratch(MatchScratch& scratch, const MatchRange& range, int32_t width, int32_t height,
                      bool keepEverySum) {
  const size_t count = distanceCount(range);
  const size_t pixels = static_cast<size_t>(width);
  const size_t volume = pixels * count;
  scratch.width = width;
  scratch.span = keepEverySum ? 1 : spanFor(width);
  const size_t span = static_cast<size_t>(scratch.span);
  const size_t kept = (pixels + span - 1) / span * count;
  const bool narrow = narrowCosts(range, height);
  const bool narrowKept = narrowSums(range, height);
  scratch.costs16.assign(narrow ? volume : 0, 0);
  scratch.costs32.assign(narrow ? 0 : volume, 0);
  scratch.kept16.assign(narrowKept ? kept : 0, 0);
  scratch.kept32.assign(narrowKept ? 0 : kept, 0);
  scratch.segment.assign(span > 1 ? span * count : 0, 0);
  for (std::vector<uint32_t>* v : {&scratch.own, &scratch.spanOwn, &scratch.sums, &scratch.windows,
                                   &scratch.previous, &scratch.current}) {
    v->assign(count, 0);
  }
  scratch.leftChoice.assign(pixels, 0);
  scratch.rightChoice.assign(pixels, 0);
  scratch.leftClear.assign(pixels, 0);
  scratch.rightClear.assign(pixels, 0);
  scratch.leftStep.assign(pixels, 0);
  scratch.rightStep.assign(pixels, 0);
  scratch.distances.assign(pixels, 0);
}

int64_t matchRows(const Image& picture, int32_t first, int32_t end, const MatchRange& range,
                  MatchScratch& scratch,
                  const std::function<void(int32_t y, const int32_t* distances)>& take) {
  // The volumes were sized in the narrowest types that hold them.
  if (!scratch.kept16.empty()) {
    return matchRowsIn(picture, first, end, range, scratch, scratch.costs16.data(),
                       scratch.kept16.data(), take);
  }
  if (!scratch.costs16.empty()) {
    return matchRowsIn(picture, first, end, range, scratch, scratch.costs16.data(),
                       scratch.kept32.data(), take);
  }
  return matchRowsIn(picture, first, end, range, scratch, scratch.costs32.data(),
                     scratch.kept32.data(), take);
}
