#pragma once

#include <cstdint>

// The uncompressed TGA layout shared by the reader and the writer.
//
// A file is an 18-byte header, the image ID (ID length bytes), the colour map when the colour map
// type is not 0 (length entries, 3 bytes each as read here: blue, green, red), then the pixel rows
// with no padding. Multi-byte numbers are little-endian.
//
// Header: ID length (1), colour map type (1), image type (1), colour map first index (2), colour
// map length (2), colour map entry size in bits (1), x origin (2), y origin (2), width (2),
// height (2), pixel depth in bits (1), image descriptor (1).

namespace tga {

constexpr int kHeaderSize = 18;

constexpr int kIdLengthOffset = 0;
constexpr int kColourMapTypeOffset = 1;
constexpr int kImageTypeOffset = 2;
constexpr int kColourMapFirstOffset = 3;
constexpr int kColourMapLengthOffset = 5;
constexpr int kColourMapEntryBitsOffset = 7;
constexpr int kXOriginOffset = 8;
constexpr int kYOriginOffset = 10;
constexpr int kWidthOffset = 12;
constexpr int kHeightOffset = 14;
constexpr int kPixelDepthOffset = 16;
constexpr int kDescriptorOffset = 17;

// Image types; every type above kLastUncompressedType is a compressed variant.
constexpr int kColourMapped = 1;
constexpr int kTrueColour = 2;
constexpr int kGrey = 3;
constexpr int kLastUncompressedType = 8;

// Run-length coded variants of types 1, 2 and 3 (see tga_rle.h); other types above
// kLastUncompressedType are not read.
constexpr int kRunLengthTypeOffset = 8;
constexpr int kRunLengthColourMapped = 9;
constexpr int kRunLengthGrey = 11;

// The uncompressed type whose pixels a type holds: 1, 2 or 3 for types 9, 10 and 11; every other
// type as it is.
constexpr int uncompressedType(int type) {
  return type >= kRunLengthColourMapped && type <= kRunLengthGrey ? type - kRunLengthTypeOffset
                                                                  : type;
}

// Descriptor bit 5: rows stored top row first (clear: bottom row first).
constexpr uint8_t kTopDownBit = 0x20;
// Descriptor bit 4: each row stored from its right end (clear: from its left end).
constexpr uint8_t kRightToLeftBit = 0x10;
// Descriptor bits 0 to 3: attribute (alpha) bits per pixel. A 32-bit pixel whose file announces
// none has a fourth byte that means nothing, and is opaque.
constexpr uint8_t kAlphaBitsMask = 0x0F;

constexpr int kMaxColourMapEntries = 256;
constexpr int kColourMapEntryBytes = 3;   // blue, green, red
constexpr int kTrueColourBytes = 3;       // blue, green, red
constexpr int kTrueColourAlphaBytes = 4;  // blue, green, red, alpha
constexpr int kMaxGreyBytes = 3;

}  // namespace tga
