#include "formats/tga/tga_writer.h"

#include <array>

#include "formats/tga/tga_format.h"
#include "image/image.h"

static_assert(kMaxImageDimension <= 0xFFFF, "the header holds width and height in 16 bits");

namespace {

// The header is flushed at once, so that a file that takes no bytes is refused before any row.
bool writeBytes(std::FILE* file, const uint8_t* data, size_t count) {
  return std::fwrite(data, 1, count, file) == count && std::fflush(file) == 0;
}

void putWord(uint8_t* at, int32_t value) {
  at[0] = static_cast<uint8_t>(value % 256);
  at[1] = static_cast<uint8_t>(value / 256);
}

}  // namespace

bool tgaSizeFits(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxImageDimension && height <= kMaxImageDimension;
}

bool writeTgaHeader(std::FILE* file, bool trueColour, int32_t width, int32_t height) {
  std::array<uint8_t, tga::kHeaderSize> header{};
  header[tga::kImageTypeOffset] = static_cast<uint8_t>(trueColour ? tga::kTrueColour : tga::kGrey);
  putWord(&header[tga::kWidthOffset], width);
  putWord(&header[tga::kHeightOffset], height);
  header[tga::kPixelDepthOffset] = static_cast<uint8_t>(trueColour ? 24 : 8);
  header[tga::kDescriptorOffset] = tga::kTopDownBit;
  return writeBytes(file, header.data(), header.size());
}
