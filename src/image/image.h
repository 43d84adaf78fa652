#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// How the bytes of one pixel lie in an image's rows. Colour pixels are blue, green, red (the order
// every row buffer of a run uses); a height map's grey is kept as the file stored it, low byte
// first, so that 16 and 24 bits of height reach the depth conversion whole.
enum class PixelLayout : uint8_t {
  kBgr,     // 3 bytes: blue, green, red
  kGrey8,   // 1 byte
  kGrey16,  // 2 bytes, low byte first
  kGrey24,  // 3 bytes, low byte first
};

// Which picture an image is. A height map keeps its grey as stored; a pattern image, and a
// stereogram read back to find its depth, are always expanded to colour.
enum class ImageRole : uint8_t { kPattern, kHeight, kStereogram };

// What the messages about a picture call it in its role: "height (elevation) image", "pattern
// image", "stereogram".
const char* roleName(ImageRole role);

// Bytes per pixel of a layout: 3, 1, 2 or 3.
int32_t bytesPerPixel(PixelLayout layout);

// Bytes per grey pixel kept as stored (1, 2 or 3), or 0 for colour.
int32_t greyBytes(PixelLayout layout);

// The widest and tallest picture the program reads or writes. The TGA header holds width and
// height in 16 bits; every other format keeps to the same bound, so that whatever is read can be
// written, and the engine's row widths stay far from 32-bit overflow.
constexpr int32_t kMaxImageDimension = 65535;

// A decoded picture, whatever file it came from.
struct Image {
  int32_t width = 0;                       // pixels per row
  int32_t height = 0;                      // rows
  PixelLayout layout = PixelLayout::kBgr;  // how each pixel is stored
  int32_t rowBytes = 0;                    // width * bytesPerPixel(layout); rows are not padded
  std::vector<uint8_t> pixels;             // rowBytes * height bytes, row 0 at the top
};

// Row `row` of the image. REQUIRES: 0 <= row < image.height.
inline const uint8_t* imageRow(const Image& image, int32_t row) {
  return image.pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(image.rowBytes);
}
