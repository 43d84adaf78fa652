/*
 * Subtracts a picture from itself shifted by one strip; overlayImage runs overlayRow over each row
 * of a zeroed buffer.
 */
#include "reveal/overlay.h"

#include <cstddef>
#include <cstdlib>

void overlayRow(const Image& picture, int32_t strip, int32_t y, uint8_t* out) {
  // In bytes, three to a pixel: with strip 2 the shift is 6, so byte 7 is compared with byte 1,
  // the same channel.
  const size_t shift = 3 * static_cast<size_t>(strip);
  const size_t rowBytes = static_cast<size_t>(picture.rowBytes);
  const uint8_t* row = imageRow(picture, y);
  for (size_t b = 0; b < rowBytes; ++b) {
    const uint8_t other = b < shift ? row[b + shift] : row[b - shift];
    out[b] = static_cast<uint8_t>(std::abs(row[b] - other));
  }
}

Image overlayImage(const Image& picture, int32_t strip) {
  Image overlay;
  overlay.width = picture.width;
  overlay.height = picture.height;
  overlay.layout = PixelLayout::kBgr;
  overlay.rowBytes = picture.rowBytes;
  overlay.pixels.assign(picture.pixels.size(), 0);
  for (int32_t y = 0; y < picture.height; ++y) {
    overlayRow(
        picture, strip, y,
        overlay.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(picture.rowBytes));
  }
  return overlay;
}
