/*
 * Row access to an image held in memory as one contiguous block of pixels.
 */
#include "tga/tga_reader.h"

#include <cstdio>
#include <cstring>

int readImageFile(TgaImage&, const std::string& name, int) {
  std::fprintf(stderr, "ERROR: reading TGA images is not built yet ('%s').\n", name.c_str());
  return 1;
}

uint8_t* copyImageRow(const TgaImage& image, uint8_t* dest, int32_t row) {
  // Widened before multiplying: the offset of a late row can exceed 32 bits.
  std::memcpy(dest, image.pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(image.rowBytes),
              static_cast<size_t>(image.rowBytes));
  return dest;
}
