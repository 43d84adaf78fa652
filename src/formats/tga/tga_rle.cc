/*
 * Unpacks one row of run-length packets through a single template loop, whichever place the bytes
 * come from. Each public entry point wraps its input in a small source type, whose next() gives a
 * header byte and whose take() gives pixel values, so both report the same errors. A stream is
 * left just after the row's last packet, ready for the next row.
 */
#include "formats/tga/tga_rle.h"

#include <cstring>

#include "formats/tga/tga_messages.h"

size_t minimumRunLengthBytes(int32_t width, int32_t height, int32_t pixelBytes) {
  const size_t packets =
      (static_cast<size_t>(width) + tga::kMaxPacketPixels - 1) / tga::kMaxPacketPixels;
  return static_cast<size_t>(height) * packets * (1 + static_cast<size_t>(pixelBytes));
}

namespace {

// Packet bytes from a stream.
struct StreamBytes {
  std::FILE* file;
  int next() { return std::fgetc(file); }
  bool take(uint8_t* to, size_t count) { return std::fread(to, 1, count, file) == count; }
};

// Packet bytes from memory.
struct HeldBytes {
  const uint8_t* at;
  size_t left;
  int next() {
    if (left == 0) return EOF;
    --left;
    return *at++;
  }
  bool take(uint8_t* to, size_t count) {
    // Checked before copying, so a refused request moves neither at nor left.
    if (count > left) return false;
    std::memcpy(to, at, count);
    at += count;
    left -= count;
    return true;
  }
};

template <typename Bytes>
Status unpackRow(Bytes& bytes, uint8_t* row, int32_t width, int32_t pixelBytes) {
  const size_t step = static_cast<size_t>(pixelBytes);
  const size_t rowPixels = static_cast<size_t>(width);
  size_t filled = 0;
  while (filled < rowPixels) {
    const int packet = bytes.next();
    if (packet == EOF) return Status::error(tga::kShortPixels);
    const size_t count = static_cast<size_t>(packet & 0x7F) + 1;
    // Tested before anything is written, so no packet can write outside the row. The subtraction
    // can't wrap, since the loop holds filled below rowPixels.
    if (count > rowPixels - filled) {
      return Status::error(
          "Can't read targa image data: a run-length packet runs past the end of a row.");
    }
    uint8_t* at = row + filled * step;
    const bool run = (packet & tga::kRunPacketBit) != 0;
    if (!bytes.take(at, run ? step : count * step)) return Status::error(tga::kShortPixels);
    if (run) {
      // take() has already stored pixel 0, so header 0x83 (count 4) makes three copies.
      for (size_t k = 1; k < count; ++k) std::memcpy(at + k * step, at, step);
    }
    filled += count;
  }
  return Status();
}

}  // namespace

Status unpackRunLengthRow(std::FILE* file, uint8_t* row, int32_t width, int32_t pixelBytes) {
  StreamBytes bytes{file};
  return unpackRow(bytes, row, width, pixelBytes);
}

Status unpackRunLengthBytes(const uint8_t* data, size_t size, uint8_t* row, int32_t width,
                            int32_t pixelBytes) {
  HeldBytes bytes{data, size};
  return unpackRow(bytes, row, width, pixelBytes);
}
