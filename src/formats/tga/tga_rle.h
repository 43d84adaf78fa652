#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "support/status.h"

// Run-length coded TGA pixels (image types 9, 10 and 11). Each packet starts with a header byte:
// its low 7 bits plus 1 give a count of 1 to 128 pixels; with the high bit set (a run packet) one
// pixel value follows and stands for all of them, with it clear (a raw packet) `count` pixel
// values follow. A packet never reaches past the end of a row, so each row is read on its own.

namespace tga {

constexpr int kMaxPacketPixels = 128;
constexpr uint8_t kRunPacketBit = 0x80;

}  // namespace tga

// The fewest bytes that `height` rows of `width` pixels can take when run-length coded: each row
// needs ceil(width / 128) packets of a header byte and at least one pixel value.
size_t minimumRunLengthBytes(int32_t width, int32_t height, int32_t pixelBytes);

// Reads packets from `file` until they fill `row` with `width` pixels of `pixelBytes` bytes each.
// Fails when the file ends first, or when a packet reaches past the end of the row.
// REQUIRES: row holds width * pixelBytes bytes.
Status unpackRunLengthRow(std::FILE* file, uint8_t* row, int32_t width, int32_t pixelBytes);

// The same for packets held in memory: `size` bytes at `data`, which end like a file.
Status unpackRunLengthBytes(const uint8_t* data, size_t size, uint8_t* row, int32_t width,
                            int32_t pixelBytes);
