#include "patterns/dot_patterns.h"

#include <array>
#include <cstddef>

namespace {

inline void putPixel(uint8_t* buffer, int32_t i, uint8_t red, uint8_t green, uint8_t blue) {
  uint8_t* pixel = buffer + static_cast<size_t>(i) * 3;
  pixel[0] = blue;
  pixel[1] = green;
  pixel[2] = red;
}

// A ramp colour component is stored as its low 8 bits (values above 255 wrap).
inline void putColour(uint8_t* buffer, int32_t i, const Colour& colour) {
  putPixel(buffer, i, static_cast<uint8_t>(colour[0]), static_cast<uint8_t>(colour[1]),
           static_cast<uint8_t>(colour[2]));
}

}  // namespace

void dotPatternRow(uint8_t* buffer, int32_t w, int32_t density, RandomState& random) {
  for (int32_t i = 0; i < w; ++i) {
    const uint8_t grey = nextRandom(random) % 100 < density ? 0 : 255;
    putPixel(buffer, i, grey, grey, grey);
  }
}

void colourDotPatternRow(uint8_t* buffer, int32_t w, RandomState& random) {
  // Black, yellow, magenta, cyan, white; red, green, blue each.
  static constexpr std::array<std::array<uint8_t, 3>, 5> colours = {{
      {0, 0, 0},
      {255, 255, 0},
      {255, 0, 255},
      {0, 255, 255},
      {255, 255, 255},
  }};
  for (int32_t i = 0; i < w; ++i) {
    const auto& colour = colours[static_cast<size_t>(nextRandom(random) % 5)];
    putPixel(buffer, i, colour[0], colour[1], colour[2]);
  }
}

void rampDotPatternRow(uint8_t* buffer, int32_t w, int32_t density, const Colour& rowFore,
                       const Colour& rowBack, RandomState& random) {
  for (int32_t i = 0; i < w; ++i) {
    const int32_t q = nextRandom(random) % 4;
    if (q == 1) {
      putColour(buffer, i, rowFore);
    } else if (q != 0) {
      putColour(buffer, i, rowBack);
    } else {
      // A quarter of the pixels are black or white, density per cent of them white.
      const uint8_t grey = nextRandom(random) % 100 < density ? 255 : 0;
      putPixel(buffer, i, grey, grey, grey);
    }
  }
}
