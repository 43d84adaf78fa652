#include "formats/tga/tga_writer.h"

#include <array>
#include <cstdio>

#include "formats/tga/tga_format.h"

namespace {

// Rows are flushed as they are written, so that a full disk is noticed at the row that hit it
// and the rows before it are on disk.
bool writeBytes(std::FILE* file, const uint8_t* data, size_t count) {
  return std::fwrite(data, 1, count, file) == count && std::fflush(file) == 0;
}

void putWord(uint8_t* at, int32_t value) {
  at[0] = static_cast<uint8_t>(value % 256);
  at[1] = static_cast<uint8_t>(value / 256);
}

}  // namespace

int createOutputImage(TgaImage& image, const std::string& name) {
  image.fileName = name;
  // The header holds width and height in 16 bits: a larger (or empty) picture can't be stored.
  if (image.width < 1 || image.height < 1 || image.width > tga::kMaxDimension ||
      image.height > tga::kMaxDimension) {
    std::fprintf(stderr,
                 "ERROR: Can't write output file '%s': %ld x %ld pixels don't fit a TARGA image "
                 "(at most 65535 x 65535).\n",
                 name.c_str(), static_cast<long>(image.width), static_cast<long>(image.height));
    return 1;
  }
  image.file.reset(std::fopen(name.c_str(), "wb"));
  if (!image.file) {
    std::fprintf(stderr, "ERROR: Can't write output file '%s'.\n", name.c_str());
    return 1;
  }
  const bool trueColour = image.imageType == tga::kTrueColour;
  const int pixelDepth = trueColour ? 24 : 8;

  std::array<uint8_t, tga::kHeaderSize> header{};
  header[tga::kImageTypeOffset] = static_cast<uint8_t>(trueColour ? tga::kTrueColour : tga::kGrey);
  putWord(&header[tga::kWidthOffset], image.width);
  putWord(&header[tga::kHeightOffset], image.height);
  header[tga::kPixelDepthOffset] = static_cast<uint8_t>(pixelDepth);
  header[tga::kDescriptorOffset] = tga::kTopDownBit;
  if (!writeBytes(image.file.get(), header.data(), header.size())) {
    std::fprintf(stderr, "ERROR: Can't write output file '%s'.\n", name.c_str());
    image.file.reset();
    return 1;
  }
  image.rowBytes = image.width * (pixelDepth / 8);
  return 0;
}

int writeOutputRow(TgaImage& image, uint8_t* lineBuffer, const RunSettings& settings) {
  if (image.openFlag != 1) return 0;
  uint8_t* window = lineBuffer + 3 * static_cast<size_t>(cutOffStart(settings));
  if (image.imageType == tga::kGrey) {
    // Grey output keeps the blue byte of each pixel. Byte k is filled from byte 3k >= k, so
    // working from the left never overwrites a byte that is still to be read.
    const size_t width = static_cast<size_t>(image.width);
    for (size_t k = 0; k < width; ++k) window[k] = window[3 * k];
  }
  const size_t rowBytes = static_cast<size_t>(image.rowBytes);
  const int copies = settings.doubleRes == 1 ? 2 : 1;
  for (int copy = 0; copy < copies; ++copy) {
    if (!writeBytes(image.file.get(), window, rowBytes)) {
      // Rows are written while the progress bar is open on standard output: end that line first,
      // so that the error stands on a line of its own on a terminal.
      std::fputs("\n", stdout);
      std::fprintf(stderr, "ERROR: Can't write to output file '%s'.\n", image.fileName.c_str());
      return 1;
    }
  }
  return 0;
}

int closeOutputImage(TgaImage& image) {
  if (!image.file) return 0;
  const int closed = std::fclose(image.file.release());
  if (closed != 0) {
    std::fprintf(stderr, "ERROR: Can't write to output file '%s'.\n", image.fileName.c_str());
    return 1;
  }
  return 0;
}
