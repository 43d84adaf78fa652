#pragma once

#include <array>
#include <cstdint>

#include "support/colour.h"
#include "support/random.h"

constexpr int32_t kMaxDiscs = 69;

// The smallest densities that give kMaxDiscs hard and soft discs: no larger density changes the
// pattern.
constexpr int32_t kLargestHardDiscDensity = 209;
constexpr int32_t kLargestSoftDiscDensity = 220;

// One disc: its centre, in strip columns and picture rows, and its colour code.
struct Disc {
  int32_t centreX = 0;
  int32_t centreY = 0;
  int32_t colour = 0;  // 0 white, 1 black, 2 foreground; see discColour
};

// What the disc patterns keep from row to row, set up at row 0.
struct DiscState {
  int32_t radius = 0;                   // of every disc
  int32_t count = 0;                    // discs in use, at most kMaxDiscs
  std::array<Disc, kMaxDiscs> discs{};  // in table order: a later disc is drawn over an earlier
};

// Pattern types 6 (hard) and 7 (soft): discs over the background ramp colour that tile across the
// strip's ends. Row 0 sets the state up. The row index is the vertical coordinate of the row.
// Writes pixels 0 to w - 1 of buffer (blue, green, red); a disc whose last row has been reached
// is placed anew below the row. A radius of 0 (a strip too narrow for discs) gives no discs: the
// row shows rowBack only.
// REQUIRES: row 0 comes first for a state; buffer holds 3 * w bytes. A width of 0 or less writes
// nothing and draws nothing.
void discPatternRow(uint8_t* buffer, int32_t w, int32_t row, DiscState& state, bool hard,
                    int32_t density, const Colour& rowFore, const Colour& rowBack,
                    RandomState& random);

// discPatternRow in two halves, for drawing the row on another thread. advanceDiscs sets the
// state up at row 0, copies into `drawn` the discs that the row shows, and places anew the discs
// whose last row it is, with the same draws as discPatternRow; drawDiscRow then draws the row
// from `drawn` alone, without a draw. A width of 0 or less does nothing in either.
void advanceDiscs(int32_t w, int32_t row, DiscState& state, bool hard, int32_t density,
                  RandomState& random, DiscState& drawn);
void drawDiscRow(uint8_t* buffer, int32_t w, int32_t row, const DiscState& drawn, bool hard,
                 const Colour& rowFore, const Colour& rowBack);

// The number of discs for a density: (density - 2) / 3 for hard discs, (density x 0.95, halves
// rounded up, - 2) / 3 for soft ones; never below 0 or above kMaxDiscs.
int32_t discCountFor(bool hard, int32_t density);

// One draw: colour code 0 (white), 1 (black) or 2 (foreground). Hard discs are foreground half
// the time, soft discs two thirds of the time.
int32_t pickDiscColour(bool hard, RandomState& random);

// The colour, red, green, blue, of a disc colour code: 0 white, 1 black, 2 rowFore, any other
// code rowBack.
Colour discColour(int32_t code, const Colour& rowFore, const Colour& rowBack);

// True when (dx, dy) lies within distance r of the centre: dx * dx + dy * dy <= r * r.
bool insideDisc(int32_t dx, int32_t dy, int32_t r);

// Red, green, blue as plain integers while colours are blended.
using Rgb = std::array<int32_t, 3>;

// A soft disc as the blend needs it: its centre and its colour, already resolved from the code.
struct SoftDisc {
  int32_t centreX = 0;
  int32_t centreY = 0;
  Rgb colour{};
};

// Blends the disc into the colour of the pixel at column x (already shifted for a copy of the
// disc) and row y: weight (1 - q)^2 for q the distance over r, so the centre takes the disc's
// colour and the rim leaves the pixel as it was. Pixels farther than r change nothing, and
// neither does a radius of 0 or less.
void blendSoftDisc(int32_t x, int32_t y, int32_t r, Rgb& colour, const SoftDisc& disc);
