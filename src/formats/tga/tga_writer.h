#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// True when a picture of width x height pixels fits the header's 16-bit fields (1 to 65535 each).
bool tgaSizeFits(int64_t width, int64_t height);

// Writes the header of an uncompressed picture stored top row first: type 2 (24-bit colour) when
// trueColour is set, else type 3 (8-bit grey). Returns false when the bytes could not be written.
// REQUIRES: tgaSizeFits(width, height).
bool writeTgaHeader(std::FILE* file, bool trueColour, int32_t width, int32_t height);
