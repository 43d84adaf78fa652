#include "patterns/disc_patterns.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "support/pixel.h"

namespace {

constexpr int32_t kBackgroundCode = 3;

// discColour as plain integers, for blending.
Rgb discRgb(int32_t code, const Colour& rowFore, const Colour& rowBack) {
  const Colour colour = discColour(code, rowFore, rowBack);
  return {colour[0], colour[1], colour[2]};
}

void setUpDiscs(int32_t w, DiscState& state, bool hard, int32_t density, RandomState& random) {
  // 64-bit: the width comes from the command line and could overflow the product.
  const int64_t radius = hard ? int64_t{3} * w / 60 : int64_t{3} * w / 11;
  state.radius = static_cast<int32_t>(radius);
  // With radius 0 the row of a disc would be drawn modulo 0; such a strip gets no discs.
  state.count = radius == 0 ? 0 : discCountFor(hard, density);
  const int32_t r = state.radius;
  for (int32_t i = 0; i < state.count; ++i) {
    Disc& disc = state.discs[static_cast<size_t>(i)];
    // Column, colour, then row: the order the seeded pictures depend on.
    disc.centreX = nextRandom(random) % w;
    disc.colour = pickDiscColour(hard, random);
    disc.centreY = nextRandom(random) % (2 * r) - r;
  }
}

// Discs are drawn one after another over a chunk of the strip at a time, each over the columns it
// can reach, instead of asking every disc about every pixel: most discs reach a few columns only.
// Within a chunk the pixels take the discs in table order, and each disc its three places (one
// strip width to the left, its own, one to the right) in that order, as a pixel taken on its own
// would; the chunk keeps the work on the stack whatever the strip's width.
constexpr int32_t kChunkPixels = 256;

// The columns first .. last (inclusive) of the chunk [chunkStart, chunkEnd) that lie within r of
// `centre` and within [low, high]; empty when first > last.
struct Columns {
  int64_t first;
  int64_t last;
};
Columns reach(int64_t centre, int64_t r, int64_t low, int64_t high, int64_t chunkStart,
              int64_t chunkEnd) {
  return {std::max({centre - r, low, chunkStart}), std::min({centre + r, high, chunkEnd - 1})};
}

// Calls visit(x, place) for the columns x of the chunk that the disc centred at column cx can
// reach, place being the column the disc's copy stands at: cx + w for the copy reaching the first
// r columns from the right of the strip's end, cx itself, and cx - w for the copy reaching the last
// ones from its left; in that order.
template <typename Visit>
void visitDiscColumns(int64_t cx, int64_t r, int64_t w, int64_t chunkStart, int64_t chunkEnd,
                      Visit visit) {
  const Columns leftEnd = reach(cx - w, r, 0, r - 1, chunkStart, chunkEnd);
  for (int64_t x = leftEnd.first; x <= leftEnd.last; ++x) visit(x, cx - w);
  const Columns own = reach(cx, r, 0, w - 1, chunkStart, chunkEnd);
  for (int64_t x = own.first; x <= own.last; ++x) visit(x, cx);
  const Columns rightEnd = reach(cx + w, r, w - r + 1, w - 1, chunkStart, chunkEnd);
  for (int64_t x = rightEnd.first; x <= rightEnd.last; ++x) visit(x, cx + w);
}

void drawHardRow(uint8_t* buffer, int32_t w, int32_t y, const DiscState& state,
                 const Colour& rowFore, const Colour& rowBack) {
  const int32_t r = state.radius;
  std::array<Rgb, 4> colours{};
  for (int32_t code = 0; code < 4; ++code) {
    colours[static_cast<size_t>(code)] = discRgb(code, rowFore, rowBack);
  }
  std::array<int32_t, kChunkPixels> codes{};
  for (int32_t chunkStart = 0; chunkStart < w; chunkStart += kChunkPixels) {
    const int32_t chunkEnd = std::min(w, chunkStart + kChunkPixels);
    codes.fill(kBackgroundCode);
    // The last disc that covers a pixel decides it: later discs paint over earlier ones.
    for (int32_t i = 0; i < state.count; ++i) {
      const Disc& disc = state.discs[static_cast<size_t>(i)];
      const int32_t dy = y - disc.centreY;
      visitDiscColumns(disc.centreX, r, w, chunkStart, chunkEnd, [&](int64_t x, int64_t place) {
        if (insideDisc(static_cast<int32_t>(std::abs(x - place)), dy, r)) {
          codes[static_cast<size_t>(x - chunkStart)] = disc.colour;
        }
      });
    }
    for (int32_t x = chunkStart; x < chunkEnd; ++x) {
      // Codes other than 0 to 2 mean the background, as discColour has it.
      const int32_t code = codes[static_cast<size_t>(x - chunkStart)];
      const int32_t entry = code >= 0 && code <= 2 ? code : kBackgroundCode;
      storeColour(buffer + static_cast<size_t>(x) * 3, colours[static_cast<size_t>(entry)]);
    }
  }
}

void drawSoftRow(uint8_t* buffer, int32_t w, int32_t y, const DiscState& state,
                 const Colour& rowFore, const Colour& rowBack) {
  const int32_t r = state.radius;
  // Resolved once per row so the blend needs no colour lookup.
  std::array<SoftDisc, kMaxDiscs> discs{};
  const auto count = static_cast<size_t>(state.count);
  for (size_t i = 0; i < count; ++i) {
    const Disc& disc = state.discs[i];
    discs[i] = SoftDisc{disc.centreX, disc.centreY, discRgb(disc.colour, rowFore, rowBack)};
  }
  const Rgb back{rowBack[0], rowBack[1], rowBack[2]};
  std::array<Rgb, kChunkPixels> colours{};
  for (int32_t chunkStart = 0; chunkStart < w; chunkStart += kChunkPixels) {
    const int32_t chunkEnd = std::min(w, chunkStart + kChunkPixels);
    colours.fill(back);
    // A later disc blends over the earlier ones, so table order matters here.
    for (size_t i = 0; i < count; ++i) {
      const SoftDisc& disc = discs[i];
      visitDiscColumns(disc.centreX, r, w, chunkStart, chunkEnd, [&](int64_t x, int64_t place) {
        // The blend takes the column as the disc's copy at `place` sees it.
        const auto column = static_cast<int32_t>(x + disc.centreX - place);
        blendSoftDisc(column, y, r, colours[static_cast<size_t>(x - chunkStart)], disc);
      });
    }
    for (int32_t x = chunkStart; x < chunkEnd; ++x) {
      storeColour(buffer + static_cast<size_t>(x) * 3,
                  colours[static_cast<size_t>(x - chunkStart)]);
    }
  }
}

}  // namespace

int32_t discCountFor(bool hard, int32_t density) {
  // 64-bit: the density comes from the command line and could overflow the product.
  const int64_t tableEnd = hard ? int64_t{density} - 1 : (int64_t{density} * 95 + 50) / 100 - 1;
  // A disc per 3 entries after the first 3 below the end: (end - 1) / 3 of them.
  const int64_t count = tableEnd >= 1 ? (tableEnd - 1) / 3 : 0;
  return static_cast<int32_t>(std::min<int64_t>(count, kMaxDiscs));
}

int32_t pickDiscColour(bool hard, RandomState& random) {
  const int32_t v = nextRandom(random) % (hard ? 4 : 6);
  return v <= 2 ? v : 2;
}

Colour discColour(int32_t code, const Colour& rowFore, const Colour& rowBack) {
  switch (code) {
    case 0:
      return Colour{255, 255, 255};
    case 1:
      return Colour{0, 0, 0};
    case 2:
      return rowFore;
    default:
      return rowBack;
  }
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

void advanceDiscs(int32_t w, int32_t row, DiscState& state, bool hard, int32_t density,
                  RandomState& random, DiscState& drawn) {
  if (w <= 0) return;
  if (row == 0) setUpDiscs(w, state, hard, density, random);
  drawn = state;

  // A disc whose bottom row is this row or above is placed anew with its top on this row, which
  // is drawn from the discs as they were, so it shows from the next row on.
  const int32_t r = state.radius;
  for (int32_t i = 0; i < state.count; ++i) {
    Disc& disc = state.discs[static_cast<size_t>(i)];
    if (row - disc.centreY >= r) {
      disc.centreX = nextRandom(random) % w;
      disc.centreY = row + r;
      disc.colour = pickDiscColour(hard, random);
    }
  }
}

void drawDiscRow(uint8_t* buffer, int32_t w, int32_t row, const DiscState& drawn, bool hard,
                 const Colour& rowFore, const Colour& rowBack) {
  if (w <= 0) return;
  if (hard) {
    drawHardRow(buffer, w, row, drawn, rowFore, rowBack);
  } else {
    drawSoftRow(buffer, w, row, drawn, rowFore, rowBack);
  }
}

void discPatternRow(uint8_t* buffer, int32_t w, int32_t row, DiscState& state, bool hard,
                    int32_t density, const Colour& rowFore, const Colour& rowBack,
                    RandomState& random) {
  DiscState drawn;
  advanceDiscs(w, row, state, hard, density, random, drawn);
  drawDiscRow(buffer, w, row, drawn, hard, rowFore, rowBack);
}
