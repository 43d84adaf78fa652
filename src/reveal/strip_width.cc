#include "reveal/strip_width.h"

#include <algorithm>
#include <cstddef>

#include "reveal/row_bands.h"
#include "support/pixel.h"

namespace {

constexpr int32_t kHalfWindow = 5;
constexpr int32_t kMostRows = 128;
// Rows x width x shifts to compare at most, so that a very wide picture is sampled more thinly.
constexpr int64_t kWorkBudget = int64_t{1} << 28;
// Random black and white dots match an 11-pixel window by chance at well under 1 per cent of the
// shifts; a score must stand well clear of that to count as a repeat.
constexpr double kChanceScore = 0.05;
constexpr double kClearScore = 0.1;

// Window sums of the differences between each pixel and the one `shift` to its left, for every
// x whose window lies wholly in the row from pixel `shift` on; the others stay unset.
void windowSums(const uint8_t* row, int32_t width, int32_t shift, std::vector<int32_t>& sums) {
  int32_t sum = 0;
  for (int32_t w = shift; w < width; ++w) {
    sum +=
        pixelDifference(row + 3 * static_cast<size_t>(w), row + 3 * static_cast<size_t>(w - shift));
    const int32_t leaving = w - 2 * kHalfWindow - 1;
    if (leaving >= shift) {
      sum -= pixelDifference(row + 3 * static_cast<size_t>(leaving),
                             row + 3 * static_cast<size_t>(leaving - shift));
    }
    if (w - 2 * kHalfWindow >= shift) sums[static_cast<size_t>(w - kHalfWindow)] = sum;
  }
}

// One band's counts per shift, and its window sums.
struct BandWork {
  std::vector<int64_t> matched;
  std::vector<int64_t> textured;
  std::vector<int32_t> self;     // against the pixel one to the left
  std::vector<int32_t> shifted;  // against the pixel one shift to the left
};

}  // namespace

std::vector<double> repeatScores(const Image& picture, int32_t narrowest, int32_t widest,
                                 int32_t threads) {
  const int32_t width = picture.width;
  const int32_t shifts = widest - narrowest + 1;
  int64_t rowsWanted = kWorkBudget / (static_cast<int64_t>(width) * shifts);
  if (rowsWanted > kMostRows) rowsWanted = kMostRows;
  if (rowsWanted < 8) rowsWanted = 8;
  const int32_t sampled =
      picture.height < rowsWanted ? picture.height : static_cast<int32_t>(rowsWanted);

  const int32_t bands = bandThreadCount(threads, sampled);
  // Everything is allocated here, so that running out of memory is found on this thread.
  std::vector<BandWork> work(static_cast<size_t>(bands));
  for (BandWork& w : work) {
    w.matched.assign(static_cast<size_t>(shifts), 0);
    w.textured.assign(static_cast<size_t>(shifts), 0);
    w.self.assign(static_cast<size_t>(width), 0);
    w.shifted.assign(static_cast<size_t>(width), 0);
  }
  forEachRowBand(sampled, bands, [&](int32_t band, int32_t first, int32_t end) {
    BandWork& mine = work[static_cast<size_t>(band)];
    std::vector<int32_t>& self = mine.self;
    std::vector<int32_t>& shifted = mine.shifted;
    for (int32_t j = first; j < end; ++j) {
      // Sampled rows spread evenly from the top row down.
      const int32_t y = static_cast<int32_t>(static_cast<int64_t>(j) * picture.height / sampled);
      const uint8_t* row = imageRow(picture, y);
      windowSums(row, width, 1, self);
      for (int32_t s = narrowest; s <= widest; ++s) {
        windowSums(row, width, s, shifted);
        int64_t matched = 0;
        int64_t textured = 0;
        for (int32_t x = s + kHalfWindow; x < width - kHalfWindow; ++x) {
          const int32_t own = self[static_cast<size_t>(x)];
          if (own == 0) continue;
          ++textured;
          if (4 * shifted[static_cast<size_t>(x)] <= own) ++matched;
        }
        mine.matched[static_cast<size_t>(s - narrowest)] += matched;
        mine.textured[static_cast<size_t>(s - narrowest)] += textured;
      }
    }
  });

  std::vector<double> scores(static_cast<size_t>(shifts), 0.0);
  for (size_t k = 0; k < scores.size(); ++k) {
    int64_t matched = 0;
    int64_t textured = 0;
    for (const BandWork& w : work) {
      matched += w.matched[k];
      textured += w.textured[k];
    }
    scores[k] = textured == 0 ? 0.0 : static_cast<double>(matched) / static_cast<double>(textured);
  }
  return scores;
}

int32_t pickStripWidth(const std::vector<double>& scores, int32_t narrowest) {
  const double best = scores.empty() ? 0.0 : *std::max_element(scores.begin(), scores.end());
  if (best < kClearScore) return 0;
  // What unrelated shifts score by chance, from the middle of all scores: fine textures (a
  // picture made at double resolution repeats every pattern pixel) match more often.
  std::vector<double> sorted = scores;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<ptrdiff_t>(sorted.size() / 2),
                   sorted.end());
  const double chance = std::max(kChanceScore, 4 * sorted[sorted.size() / 2]);
  const double candidate = std::max(best / 5, chance);
  const double repeat = std::max(best / 10, chance);
  auto scoreAt = [&](int32_t shift) {
    const int32_t k = shift - narrowest;
    return k >= 0 && k < static_cast<int32_t>(scores.size()) ? scores[static_cast<size_t>(k)] : 0.0;
  };
  // A shift that is the sum of two repeating shifts, give or take a pixel, is where a pixel
  // repeats a pixel that repeats another: not a depth of its own.
  auto sumOfTwo = [&](int32_t shift) {
    for (int32_t a = narrowest; 2 * a <= shift + 1; ++a) {
      if (scoreAt(a) < repeat) continue;
      for (int32_t b = shift - 1 - a; b <= shift + 1 - a; ++b) {
        if (b >= a && scoreAt(b) >= repeat) return true;
      }
    }
    return false;
  };
  int32_t shortest = 0;
  int32_t strip = 0;
  for (size_t k = 0; k < scores.size(); ++k) {
    const int32_t shift = narrowest + static_cast<int32_t>(k);
    if (scores[k] < candidate || sumOfTwo(shift)) continue;
    if (shortest == 0) shortest = shift;
    // The repeats of all depths lie within less than twice the shortest of them.
    if (shift <= 2 * shortest - 2) strip = shift;
  }
  return strip;
}

int32_t findStripWidth(const Image& picture, int32_t threads) {
  const int32_t widest = picture.width / 2;
  if (widest < kNarrowestStrip || picture.height < 1) return 0;
  return pickStripWidth(repeatScores(picture, kNarrowestStrip, widest, threads), kNarrowestStrip);
}
