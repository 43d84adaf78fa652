#pragma once

#include <cstdint>
#include <string>

#include "tga/tga_image.h"

// Reads a TGA file into the record: 0 on success with the pixels top row first, 1 after printing
// why the file was refused. imageRole is 1 for the height image, 0 for the pattern image.
int readImageFile(TgaImage& image, const std::string& name, int imageRole);

// Copies row `row` (rowBytes bytes) of the image into dest and returns dest.
// REQUIRES: 0 <= row < image.height, dest holds at least rowBytes bytes.
uint8_t* copyImageRow(const TgaImage& image, uint8_t* dest, int32_t row);
