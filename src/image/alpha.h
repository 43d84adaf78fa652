#pragma once

#include <cstdint>

#include "image/image.h"

// Pictures with an alpha channel are flattened as they are read, over a background that depends
// on the picture's role: black for a height map, so that a transparent background lies far away
// and whatever is drawn on it stands out; white for a pattern image, as image viewers show it.
//
// Each component becomes (c * a + b * (max - a) + max / 2) / max in unsigned integers, with max
// 255 (or 65535 for 16-bit grey), b 0 or max: the weighted mean of component c and background b,
// rounded to the nearest value (halves cannot occur, max being odd). An opaque pixel keeps its
// value exactly; a fully transparent one becomes the background.

// Blends 8-bit value over the role's background with 8-bit alpha.
uint8_t compositeByte(uint32_t value, uint32_t alpha, ImageRole role);

// Blends 16-bit value over the role's background with 16-bit alpha.
uint16_t compositeWord(uint32_t value, uint32_t alpha, ImageRole role);

// Flattens `width` pixels of blue, green, red, alpha into blue, green, red, in place: pixel k
// moves from byte 4k to byte 3k.
void compositeBgraRow(uint8_t* row, int32_t width, ImageRole role);

// Flattens `width` pixels of 8-bit grey and alpha into 8-bit grey, in place.
void compositeGreyAlphaRow(uint8_t* row, int32_t width, ImageRole role);

// Flattens `width` pixels of 16-bit grey and 16-bit alpha, each low byte first, into 16-bit grey
// low byte first, in place.
void compositeGreyAlpha16Row(uint8_t* row, int32_t width, ImageRole role);
