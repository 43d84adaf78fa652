#include "formats/tga/tga_rle.h"

#include <cstring>

size_t minimumRunLengthBytes(int32_t width, int32_t height, int32_t pixelBytes) {
  const size_t packets =
      (static_cast<size_t>(width) + tga::kMaxPacketPixels - 1) / tga::kMaxPacketPixels;
  return static_cast<size_t>(height) * packets * (1 + static_cast<size_t>(pixelBytes));
}

int unpackRunLengthRow(std::FILE* file, uint8_t* row, int32_t width, int32_t pixelBytes,
                       std::string& problem) {
  const size_t step = static_cast<size_t>(pixelBytes);
  const size_t rowPixels = static_cast<size_t>(width);
  size_t filled = 0;
  while (filled < rowPixels) {
    const int packet = std::fgetc(file);
    if (packet == EOF) {
      problem = "Can't read targa image data: file too short.";
      return 1;
    }
    const size_t count = static_cast<size_t>(packet & 0x7F) + 1;
    if (count > rowPixels - filled) {
      problem = "Can't read targa image data: a run-length packet runs past the end of a row.";
      return 1;
    }
    uint8_t* at = row + filled * step;
    const bool run = (packet & tga::kRunPacketBit) != 0;
    const size_t valueBytes = run ? step : count * step;
    if (std::fread(at, 1, valueBytes, file) != valueBytes) {
      problem = "Can't read targa image data: file too short.";
      return 1;
    }
    if (run) {
      for (size_t k = 1; k < count; ++k) std::memcpy(at + k * step, at, step);
    }
    filled += count;
  }
  return 0;
}
