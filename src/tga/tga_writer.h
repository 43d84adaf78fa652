#pragma once

#include <cstdint>
#include <string>

#include "app/run_settings.h"
#include "tga/tga_image.h"

// Creates the output file and writes its header from imageType, width and height: 0 on success,
// 1 after printing an "ERROR: " line.
int createOutputImage(TgaImage& image, const std::string& name);

// Appends one row (twice under /Double) from the written window of lineBuffer; grey output keeps
// the blue byte of each pixel, reduced in place. Returns 0, or 1 after printing an "ERROR: " line
// when the write failed.
int writeOutputRow(TgaImage& image, uint8_t* lineBuffer, const RunSettings& settings);

// Closes the output file after the last row. Returns 0, or 1 after printing an "ERROR: " line
// when the rows could not all be stored.
int closeOutputImage(TgaImage& image);
