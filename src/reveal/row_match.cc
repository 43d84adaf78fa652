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

// Row y's differences per pixel x and distance index k: pixel x against pixel x - distance. A
// row beyond the picture tells nothing and adds nothing.
void rowDifferences(const Image& picture, int32_t y, const MatchRange& range, uint16_t* out) {
  const size_t count = static_cast<size_t>(range.strip - range.nearest + 1);
  const size_t width = static_cast<size_t>(picture.width);
  if (y < 0 || y >= picture.height) {
    std::fill(out, out + width * count, uint16_t{0});
    return;
  }
  const uint8_t* row = imageRow(picture, y);
  for (size_t x = 0; x < width; ++x) {
    uint16_t* at = out + x * count;
    for (size_t k = 0; k < count; ++k) {
      const size_t distance = static_cast<size_t>(range.nearest) + k;
      at[k] = x >= distance
                  ? static_cast<uint16_t>(pixelDifference(row + 3 * x, row + 3 * (x - distance)))
                  : kNoPartner;
    }
  }
}

// sums[x][k] = the sum of costs[w][k] for w from x - half to x + half where pixel w has a
// partner at distance index k (hasPartner(w, k)), for every distance at once: one value enters
// and one leaves the running sums per pixel.
template <typename HasPartner>
void windowSums(const uint32_t* costs, int32_t width, size_t count, int32_t half,
                HasPartner hasPartner, uint32_t* running, uint32_t* sums) {
  auto cost = [&](int32_t w, size_t k) -> uint32_t {
    return w < 0 || w >= width || !hasPartner(w, k) ? 0 : costs[static_cast<size_t>(w) * count + k];
  };
  for (size_t k = 0; k < count; ++k) {
    running[k] = 0;
    for (int32_t w = -half; w <= half; ++w) running[k] += cost(w, k);
  }
  for (int32_t x = 0; x < width; ++x) {
    uint32_t* at = sums + static_cast<size_t>(x) * count;
    for (size_t k = 0; k < count; ++k) {
      at[k] = running[k];
      running[k] += cost(x + half + 1, k);
      running[k] -= cost(x - half, k);
    }
  }
}

// The penalties of the sums along the row.
struct Penalties {
  uint32_t slope = 0;  // the distance changes by one from one pixel to the next
  uint32_t edge = 0;   // it changes by more
};

// One pass of the sums along the row, from pixel `from` towards `to` (exclusive) in steps of
// `step`: each distance's sum takes the cheapest way from the pixel before (the same distance,
// one more or less for the slope penalty, any other for the edge penalty), less the cheapest
// sum there so that the numbers stay small. `use` receives each pixel's sums.
template <typename Use>
void sumPass(const uint32_t* costs, int32_t from, int32_t to, int32_t step, size_t count,
             Penalties penalties, MatchScratch& scratch, Use use) {
  uint32_t* previous = scratch.previous.data();
  uint32_t* current = scratch.current.data();
  for (int32_t x = from; x != to; x += step) {
    const uint32_t* cost = costs + static_cast<size_t>(x) * count;
    if (x == from) {
      std::copy(cost, cost + count, current);
    } else {
      const uint32_t least = *std::min_element(previous, previous + count);
      for (size_t k = 0; k < count; ++k) {
        uint32_t way = std::min(previous[k], least + penalties.edge);
        if (k > 0) way = std::min(way, previous[k - 1] + penalties.slope);
        if (k + 1 < count) way = std::min(way, previous[k + 1] + penalties.slope);
        current[k] = cost[k] + way - least;
      }
    }
    use(x, current);
    std::swap(previous, current);
  }
}

// sums = the costs summed from the left plus those summed from the right, each pixel's own cost
// counted once.
void sumAlongRow(const uint32_t* costs, int32_t width, size_t count, Penalties penalties,
                 MatchScratch& scratch, uint32_t* sums) {
  sumPass(costs, 0, width, 1, count, penalties, scratch, [&](int32_t x, const uint32_t* pass) {
    std::copy(pass, pass + count, sums + static_cast<size_t>(x) * count);
  });
  sumPass(costs, width - 1, -1, -1, count, penalties, scratch,
          [&](int32_t x, const uint32_t* pass) {
            uint32_t* at = sums + static_cast<size_t>(x) * count;
            const uint32_t* own = costs + static_cast<size_t>(x) * count;
            for (size_t k = 0; k < count; ++k) at[k] += pass[k] - own[k];
          });
}

// A pixel's cheapest distance in one direction (the first of equal ones), and whether it is
// clear apart from the partner's answer (see matchRows).
struct Choice {
  int16_t index = 0;
  uint8_t clear = 0;
};

Choice choose(const uint32_t* sums, const uint32_t* own, const uint32_t* windows, size_t count) {
  const size_t best = static_cast<size_t>(std::min_element(sums, sums + count) - sums);
  uint32_t rivalSum = std::numeric_limits<uint32_t>::max();
  uint32_t rivalWindow = std::numeric_limits<uint32_t>::max();
  for (size_t k = 0; k < count; ++k) {
    if (k + 1 >= best && k <= best + 1) continue;
    rivalSum = std::min(rivalSum, sums[k]);
    rivalWindow = std::min(rivalWindow, windows[k]);
  }
  const auto [least, most] = std::minmax_element(own, own + count);
  Choice choice;
  choice.index = static_cast<int16_t>(best);
  choice.clear = *least < *most && sums[best] < rivalSum && rivalWindow > 0 ? 1 : 0;
  return choice;
}

// One row's distances from its sums.
int64_t chooseDistances(const MatchRange& range, MatchScratch& scratch, int16_t* distances) {
  const int32_t width = scratch.width;
  const size_t count = static_cast<size_t>(range.strip - range.nearest + 1);
  for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
    const size_t at = x * count;
    const Choice left = choose(scratch.leftSums.data() + at, scratch.leftCosts.data() + at,
                               scratch.leftWindows.data() + at, count);
    const Choice right = choose(scratch.rightSums.data() + at, scratch.rightCosts.data() + at,
                                scratch.rightWindows.data() + at, count);
    scratch.leftChoice[x] = left.index;
    scratch.leftClear[x] = left.clear;
    scratch.rightChoice[x] = right.index;
    scratch.rightClear[x] = right.clear;
  }

  int64_t unknown = 0;
  for (int32_t x = 0; x < width; ++x) {
    const size_t at = static_cast<size_t>(x);
    // From the strip width on every distance has a partner to the left; before it, to the right.
    const bool leftwards = x >= range.strip;
    const int16_t index = leftwards ? scratch.leftChoice[at] : scratch.rightChoice[at];
    const bool clear = (leftwards ? scratch.leftClear[at] : scratch.rightClear[at]) == 1;
    int16_t distance = kUnknownDistance;
    const int32_t d = range.nearest + index;
    const int32_t partner = leftwards ? x - d : x + d;
    if (clear && partner >= 0 && partner < width) {
      const size_t p = static_cast<size_t>(partner);
      const int16_t back = leftwards ? scratch.rightChoice[p] : scratch.leftChoice[p];
      if (std::abs(back - index) <= 1) {
        // Half a pixel more or less where both the sums along the row and the pixel's own window
        // lean the same way: each alone often leans by chance.
        const size_t best = static_cast<size_t>(index);
        const int32_t alongRow = halfPixelStep(
            (leftwards ? scratch.leftSums : scratch.rightSums).data() + at * count, best, count);
        const int32_t inWindow = halfPixelStep(
            (leftwards ? scratch.leftWindows : scratch.rightWindows).data() + at * count, best,
            count);
        distance = static_cast<int16_t>(kHalfPixels * d + (alongRow == inWindow ? alongRow : 0));
      }
    }
    distances[x] = distance;
    if (distance == kUnknownDistance) ++unknown;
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

void sizeMatchScratch(MatchScratch& scratch, const MatchRange& range, int32_t width) {
  const size_t count = static_cast<size_t>(range.strip - range.nearest + 1);
  const size_t pixels = static_cast<size_t>(width);
  const size_t volume = pixels * count;
  scratch.width = width;
  scratch.differences.assign((2 * static_cast<size_t>(range.halfHeight) + 1) * volume, 0);
  for (std::vector<uint32_t>* v :
       {&scratch.leftCosts, &scratch.rightCosts, &scratch.leftSums, &scratch.rightSums,
        &scratch.leftWindows, &scratch.rightWindows}) {
    v->assign(volume, 0);
  }
  for (std::vector<uint32_t>* v : {&scratch.running, &scratch.previous, &scratch.current}) {
    v->assign(count, 0);
  }
  scratch.leftChoice.assign(pixels, 0);
  scratch.rightChoice.assign(pixels, 0);
  scratch.leftClear.assign(pixels, 0);
  scratch.rightClear.assign(pixels, 0);
}

int64_t matchRows(const Image& picture, int32_t first, int32_t end, const MatchRange& range,
                  MatchScratch& scratch, int16_t* distances) {
  const int32_t width = picture.width;
  const size_t count = static_cast<size_t>(range.strip - range.nearest + 1);
  const size_t volume = static_cast<size_t>(width) * count;
  const int32_t rows = 2 * range.halfHeight + 1;
  // The rows of the column sit in a ring: row yy in slot yy modulo rows.
  auto slot = [&](int32_t yy) {
    return scratch.differences.data() + static_cast<size_t>((yy % rows + rows) % rows) * volume;
  };
  uint32_t* leftCosts = scratch.leftCosts.data();
  uint32_t* rightCosts = scratch.rightCosts.data();
  std::fill(scratch.leftCosts.begin(), scratch.leftCosts.end(), 0);
  for (int32_t yy = first - range.halfHeight; yy <= first + range.halfHeight; ++yy) {
    uint16_t* differences = slot(yy);
    rowDifferences(picture, yy, range, differences);
    for (size_t i = 0; i < volume; ++i) leftCosts[i] += differences[i];
  }
  const uint32_t noPartner = kNoPartner * static_cast<uint32_t>(rows);

  int64_t unknown = 0;
  for (int32_t y = first; y < end; ++y) {
    if (y > first) {
      // Move the column down a row: the row leaving it shares its slot with the one entering.
      uint16_t* differences = slot(y + range.halfHeight);
      for (size_t i = 0; i < volume; ++i) leftCosts[i] -= differences[i];
      rowDifferences(picture, y + range.halfHeight, range, differences);
      for (size_t i = 0; i < volume; ++i) leftCosts[i] += differences[i];
    }
    // The same costs seen from the left member of each pair: pixel x against x + distance.
    uint64_t total = 0;
    for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
      for (size_t k = 0; k < count; ++k) {
        const size_t partner = x + static_cast<size_t>(range.nearest) + k;
        rightCosts[x * count + k] =
            partner < static_cast<size_t>(width) ? leftCosts[partner * count + k] : noPartner;
        total += leftCosts[x * count + k];
      }
    }
    // The penalties follow the row's typical cost, so that a low-contrast picture is smoothed no
    // more than a high-contrast one: half a typical cost for a slope, twice it for an edge.
    const uint32_t typical = static_cast<uint32_t>(total / volume) + 1;
    const Penalties penalties{typical / 2, 2 * typical};
    sumAlongRow(leftCosts, width, count, penalties, scratch, scratch.leftSums.data());
    sumAlongRow(rightCosts, width, count, penalties, scratch, scratch.rightSums.data());
    windowSums(
        leftCosts, width, count, range.halfWidth,
        [&](int32_t w, size_t k) { return w >= range.nearest + static_cast<int32_t>(k); },
        scratch.running.data(), scratch.leftWindows.data());
    windowSums(
        rightCosts, width, count, range.halfWidth,
        [&](int32_t w, size_t k) { return w + range.nearest + static_cast<int32_t>(k) < width; },
        scratch.running.data(), scratch.rightWindows.data());
    unknown += chooseDistances(range, scratch,
                               distances + static_cast<size_t>(y) * static_cast<size_t>(width));
  }
  return unknown;
}
