/*
 * Turns draws from the caller's RandomState into three-byte pixels, choosing each colour by a
 * draw's remainder. The state moves on with each draw, so adding, dropping or reordering draws
 * changes the pixels that follow.
 */
#include "patterns/dot_patterns.h"

#include <array>
#include <cstddef>

#include "support/pixel.h"

namespace {

inline uint8_t* pixelAt(uint8_t* buffer, int32_t i) { return buffer + static_cast<size_t>(i) * 3; }

}  // namespace

void dotPatternRow(uint8_t* buffer, int32_t w, int32_t density, RandomState& random) {
  for (int32_t i = 0; i < w; ++i) {
    // Remainders run from 0 to 99, so density 45 turns 0 to 44 black and 45 to 99 white.
    const uint8_t grey = nextRandom(random) % 100 < density ? 0 : 255;
    storePixel(pixelAt(buffer, i), grey, grey, grey);
  }
}

void colourDotPatternRow(uint8_t* buffer, int32_t w, RandomState& random) {
  // Black, yellow, magenta, cyan, white; red, green, blue each.
  static constexpr std::array<std::array<uint8_t, 3>, 5> kColours = {{
      {0, 0, 0},
      {255, 255, 0},
      {255, 0, 255},
      {0, 255, 255},
      {255, 255, 255},
  }};
  for (int32_t i = 0; i < w; ++i) {
    const auto& colour = kColours[static_cast<size_t>(nextRandom(random) % 5)];
    storePixel(pixelAt(buffer, i), colour[0], colour[1], colour[2]);
  }
}

void rampDotPatternRow(uint8_t* buffer, int32_t w, int32_t density, const Colour& rowFore,
                       const Colour& rowBack, RandomState& random) {
  for (int32_t i = 0; i < w; ++i) {
    // 1 gives rowFore, 2 and 3 give rowBack; 0 needs a second draw, so the number of draws per row
    // varies.
    const int32_t q = nextRandom(random) % 4;
    if (q == 1) {
      storeColour(pixelAt(buffer, i), rowFore);
    } else if (q != 0) {
      storeColour(pixelAt(buffer, i), rowBack);
    } else {
      // A quarter of the pixels are black or white, density per cent of them white.
      const uint8_t grey = nextRandom(random) % 100 < density ? 255 : 0;
      storePixel(pixelAt(buffer, i), grey, grey, grey);
    }
  }
}
