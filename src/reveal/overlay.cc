#include "reveal/overlay.h"

#include <cstddef>
#include <cstdlib>

Image overlayImage(const Image& picture, int32_t strip) {
  Image overlay;
  overlay.width = picture.width;
  overlay.height = picture.height;
  overlay.layout = PixelLayout::kBgr;
  overlay.rowBytes = picture.rowBytes;
  overlay.pixels.assign(picture.pixels.size(), 0);
  const size_t shift = 3 * static_cast<size_t>(strip);
  const size_t rowBytes = static_cast<size_t>(picture.rowBytes);
  for (int32_t y = 0; y < picture.height; ++y) {
    const uint8_t* row = imageRow(picture, y);
    uint8_t* out = overlay.pixels.data() + static_cast<size_t>(y) * rowBytes;
    for (size_t b = 0; b < rowBytes; ++b) {
      const uint8_t other = b < shift ? row[b + shift] : row[b - shift];
      out[b] = static_cast<uint8_t>(std::abs(row[b] - other));
    }
  }
  return overlay;
}
