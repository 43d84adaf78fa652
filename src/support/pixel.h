#pragma once

#include <cstdint>
#include <cstdlib>

// A pixel of a row or image buffer is 3 bytes in TGA order: blue, green, red.

// Stores the colour red, green, blue at `pixel`.
inline void storePixel(uint8_t* pixel, uint8_t red, uint8_t green, uint8_t blue) {
  pixel[0] = blue;
  pixel[1] = green;
  pixel[2] = red;
}

// Stores a colour held as integers in the order red, green, blue: each byte is the low 8 bits of
// its component, so values outside 0..255 wrap.
template <typename Components>
inline void storeColour(uint8_t* pixel, const Components& rgb) {
  storePixel(pixel, static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]),
             static_cast<uint8_t>(rgb[2]));
}

// Copies one pixel. All three bytes are read before any is written, so `to` may be `from`.
inline void copyPixel(uint8_t* to, const uint8_t* from) {
  const uint8_t blue = from[0];
  const uint8_t green = from[1];
  const uint8_t red = from[2];
  to[0] = blue;
  to[1] = green;
  to[2] = red;
}

// How far apart two pixels are: the sum of the absolute differences of their bytes, 0 to 765.
inline int32_t pixelDifference(const uint8_t* a, const uint8_t* b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}
