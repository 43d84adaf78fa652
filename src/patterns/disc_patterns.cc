#include "patterns/disc_patterns.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "patterns/pattern_row.h"
#include "support/pixel.h"

namespace {

constexpr size_t radiusEntry = 0;
constexpr size_t tableEndEntry = 2;
constexpr size_t firstDisc = 3;
// The last record, entries 207 to 209, still fits in the 220 entries.
constexpr int64_t maxTableEnd = 209;
constexpr int32_t backgroundCode = 3;

// Records sit at entries 3, 6, ... below the table end: (e - 1) / 3 of them.
int32_t discCount(const PatternState& state) {
  const int32_t tableEnd = state[tableEndEntry];
  return tableEnd >= 1 ? (tableEnd - 1) / 3 : 0;
}

// discColour as plain integers, for blending.
Rgb discRgb(int32_t code, const Colour& rowFore, const Colour& rowBack) {
  const Colour colour = discColour(code, rowFore, rowBack);
  return {colour[0], colour[1], colour[2]};
}

void setUpDiscs(int32_t w, PatternState& state, int32_t hard, int32_t density,
                RandomState& random) {
  // 64-bit: density and width come from the command line and could overflow the products.
  const int64_t radius = hard == 1 ? int64_t{3} * w / 60 : int64_t{3} * w / 11;
  int64_t tableEnd = hard == 1 ? int64_t{density} - 1 : (int64_t{density} * 95 + 50) / 100 - 1;
  // Below -1 (a negative density) there are no discs either; the clamp keeps it in 32 bits.
  tableEnd = std::clamp(tableEnd, int64_t{-1}, maxTableEnd);
  // With radius 0 the row of a disc would be drawn modulo 0; such a strip gets no discs.
  if (radius == 0) tableEnd = 0;
  state[radiusEntry] = static_cast<int32_t>(radius);
  state[tableEndEntry] = static_cast<int32_t>(tableEnd);
  const auto r = static_cast<int32_t>(radius);
  for (int64_t j = firstDisc; j < tableEnd; j += 3) {
    const auto k = static_cast<size_t>(j);
    // Column, colour, then row: the order the seeded pictures depend on.
    state[k] = nextRandom(random) % w;
    state[k + 2] = pickDiscColour(hard, random);
    state[k + 1] = nextRandom(random) % (2 * r) - r;
  }
}

void drawHardRow(uint8_t* buffer, int32_t w, int32_t y, const PatternState& state,
                 const Colour& rowFore, const Colour& rowBack) {
  const int32_t r = state[radiusEntry];
  const int32_t count = discCount(state);
  std::array<Rgb, 4> colours{};
  for (int32_t code = 0; code < 4; ++code) {
    colours[static_cast<size_t>(code)] = discRgb(code, rowFore, rowBack);
  }
  for (int32_t x = 0; x < w; ++x) {
    int32_t code = backgroundCode;
    // The last disc that covers the pixel decides it, so search from the end of the table and
    // stop at the first hit. The copies one strip width to each side matter only near the ends.
    for (int32_t i = count; i >= 1; --i) {
      const auto k = static_cast<size_t>(i) * 3;
      const int32_t centreX = state[k];
      const int32_t dy = y - state[k + 1];
      auto covers = [&](int32_t place) {
        const int32_t dx = std::abs(x - place);
        return dx <= r && insideDisc(dx, dy, r);
      };
      if ((x < r && covers(centreX - w)) || covers(centreX) || (x > w - r && covers(centreX + w))) {
        code = state[k + 2];
        break;
      }
    }
    // Codes other than 0 to 2 mean the background, as discColour has it.
    const int32_t entry = code >= 0 && code <= 2 ? code : backgroundCode;
    storeColour(buffer + static_cast<size_t>(x) * 3, colours[static_cast<size_t>(entry)]);
  }
}

void drawSoftRow(uint8_t* buffer, int32_t w, int32_t y, const PatternState& state,
                 const Colour& rowFore, const Colour& rowBack) {
  const int32_t r = state[radiusEntry];
  // At most 69 discs; resolved once per row so the blend needs no colour lookup.
  std::array<SoftDisc, 69> discs{};
  const auto count = static_cast<size_t>(discCount(state));
  for (size_t i = 0; i < count; ++i) {
    const size_t k = (i + 1) * 3;
    discs[i] = SoftDisc{state[k], state[k + 1], discRgb(state[k + 2], rowFore, rowBack)};
  }
  const Rgb back{rowBack[0], rowBack[1], rowBack[2]};
  for (int32_t x = 0; x < w; ++x) {
    Rgb colour = back;
    // A later disc blends over the earlier ones, so table order matters here.
    for (size_t i = 0; i < count; ++i) {
      const SoftDisc& disc = discs[i];
      if (x < r) blendSoftDisc(x + w, y, r, colour, disc);
      if (std::abs(x - disc.centreX) <= r) blendSoftDisc(x, y, r, colour, disc);
      if (x > w - r) blendSoftDisc(x - w, y, r, colour, disc);
    }
    storeColour(buffer + static_cast<size_t>(x) * 3, colour);
  }
}

}  // namespace

int32_t pickDiscColour(int32_t hard, RandomState& random) {
  const int32_t v = nextRandom(random) % (hard == 1 ? 4 : 6);
  return v <= 2 ? v : 2;
}

bool insideDisc(int32_t dx, int32_t dy, int32_t r) {
  // 64-bit: the squares of a wide strip's radius do not fit in 32 bits.
  const int64_t x = dx;
  const int64_t y = dy;
  const int64_t radius = r;
  return x * x + y * y < radius * radius + 1;
}

void blendSoftDisc(int32_t x, int32_t y, int32_t r, Rgb& colour, const SoftDisc& disc) {
  if (r <= 0) return;
  const double dx = static_cast<double>(x) - disc.centreX;
  const double dy = static_cast<double>(y) - disc.centreY;
  if (std::fabs(dx) > r) return;
  const double q = std::sqrt(dx * dx + dy * dy) / r;
  if (q > 1.0) return;
  const double t = (1.0 - q) * (1.0 - q);
  for (size_t c = 0; c < 3; ++c) {
    colour[c] = static_cast<int32_t>(colour[c] * (1.0 - t) + disc.colour[c] * t);
  }
}

void discPatternRow(uint8_t* buffer, int32_t w, int32_t row, PatternState& state, int32_t hard,
                    int32_t density, const Colour& rowFore, const Colour& rowBack,
                    RandomState& random) {
  if (w <= 0) return;
  if (row == 0) setUpDiscs(w, state, hard, density, random);
  if (hard == 1) {
    drawHardRow(buffer, w, row, state, rowFore, rowBack);
  } else {
    drawSoftRow(buffer, w, row, state, rowFore, rowBack);
  }

  // A disc whose bottom row is this row or above is placed anew with its top on this row, which
  // is already written, so it shows from the next row on.
  const int32_t r = state[radiusEntry];
  const int32_t count = discCount(state);
  for (int32_t i = 1; i <= count; ++i) {
    const auto k = static_cast<size_t>(i) * 3;
    if (row - state[k + 1] >= r) {
      state[k] = nextRandom(random) % w;
      state[k + 1] = row + r;
      state[k + 2] = pickDiscColour(hard, random);
    }
  }
}
