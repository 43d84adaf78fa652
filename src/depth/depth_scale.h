#pragma once

#include <cstdint>

#include "app/run_settings.h"
#include "tga/tga_image.h"

// Fixes depthScale and depthOffset of the height image for the whole run. scratch holds at least
// rowBytes bytes; stretchZ 1 maps the range of heights present instead of the format's full range.
void scaleDepthRange(TgaImage& heightImage, uint8_t* scratch, int32_t stretchZ,
                     const RunSettings& settings);
