#pragma once

#include <cstdint>
#include <string>

#include "app/run_settings.h"
#include "formats/tga/tga_image.h"

// Creates the output file (type 2 for imageType 2, else type 3 grey, top row first) and writes its
// header from imageType, width and height, then sets rowBytes. Returns 0, or 1 after printing an
// "ERROR: " line when the file can't be created, its header can't be written, or the size does
// not fit the header's 16-bit fields (1 to 65535).
int createOutputImage(TgaImage& image, const std::string& name);

// Appends one row (twice under /Double) from the written window of lineBuffer, which starts at
// pixel cutOffStart(settings); grey output keeps the blue byte of each pixel, reduced in place.
// Writes nothing while openFlag is not 1. Each row is flushed at once. Returns 0, or 1 after
// printing an "ERROR: " line naming the file when the write failed.
// REQUIRES: lineBuffer holds cutOffStart(settings) + width pixels of 3 bytes.
int writeOutputRow(TgaImage& image, uint8_t* lineBuffer, const RunSettings& settings);

// Closes the output file after the last row. Returns 0, or 1 after printing an "ERROR: " line
// when the rows could not all be stored.
int closeOutputImage(TgaImage& image);
