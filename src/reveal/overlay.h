#pragma once

#include <cstdint>

#include "image/image.h"

// The view of a stereogram that needs no free-viewing: the picture minus itself shifted by the
// strip width. Where the surface lies in the background the pattern repeats at exactly that
// distance and the difference is black; wherever it stands out the repeat is shorter, the
// pattern no longer cancels, and the shape shows as texture on black.

// Row y of it: each channel of pixel x is |picture(x) - picture(x - strip)|, for the first strip
// of each row (which has nothing that far to its left) |picture(x) - picture(x + strip)|.
// picture.rowBytes bytes of blue-green-red pixels.
// REQUIRES: blue-green-red pixels; 1 <= strip; 2 * strip <= picture.width; 0 <= y < height.
void overlayRow(const Image& picture, int32_t strip, int32_t y, uint8_t* out);

// The whole overlay at once: blue-green-red, the size of the picture.
Image overlayImage(const Image& picture, int32_t strip);
