#include "patterns/disc_patterns.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "support/pixel.h"

namespace {

constexpr int32_t backgroundCode = 3;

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

void drawHardRow(uint8_t* buffer, int32_t w, int32_t y, const DiscState& state,
                 const Colour& rowFore, const Colour& rowBack) {
  const int32_t r = state.radius;
  const int32_t count = state.count;
  std::array<Rgb, 4> colours{};
  for (int32_t code = 0; code < 4; ++code) {
    colours[static_cast<size_t>(code)] = discRgb(code, rowFore, rowBack);
  }
  for (int32_t x = 0; x < w; ++x) {
    int32_t code = backgroundCode;
    // The last disc that covers the pixel decides it, so search from the end of the table and
    // stop at the first hit. The copies one strip width to each side matter only near the ends.
    for (int32_t i = count - 1; i >= 0; --i) {
      const Disc& disc = state.discs[static_cast<size_t>(i)];
      const int32_t centreX = disc.centreX;
      const int32_t dy = y - disc.centreY;
      auto covers = [&](int32_t place) {
        const int32_t dx = std::abs(x - place);
        return dx <= r && insideDisc(dx, dy, r);
      };
      if ((x < r && covers(centreX - w)) || covers(centreX) || (x > w - r && covers(centreX + w))) {
        code = disc.colour;
        break;
      }
    }
    // Codes other than 0 to 2 mean the background, as discColour has it.
    const int32_t entry = code >= 0 && code <= 2 ? code : backgroundCode;
    storeColour(buffer + static_cast<size_t>(x) * 3, colours[static_cast<size_t>(entry)]);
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

void discPatternRow(uint8_t* buffer, int32_t w, int32_t row, DiscState& state, bool hard,
                    int32_t density, const Colour& rowFore, const Colour& rowBack,
                    RandomState& random) {
  if (w <= 0) return;
  if (row == 0) setUpDiscs(w, state, hard, density, random);
  if (hard) {
    drawHardRow(buffer, w, row, state, rowFore, rowBack);
  } else {
    drawSoftRow(buffer, w, row, state, rowFore, rowBack);
  }

  // A disc whose bottom row is this row or above is placed anew with its top on this row, which
  // is already written, so it shows from the next row on.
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
