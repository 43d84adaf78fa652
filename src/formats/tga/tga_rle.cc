#include "formats/tga/tga_rle.h"

#include <algorithm>
#include <cstring>

size_t minimumRunLengthBytes(int32_t width, int32_t height, int32_t pixelBytes) {
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  const size_t packets = (pixels + tga::kMaxPacketPixels - 1) / tga::kMaxPacketPixels;
  return packets * (1 + static_cast<size_t>(pixelBytes));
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
    if (count > left) return false;
    std::memcpy(to, at, count);
    at += count;
    left -= count;
    return true;
  }
};

template <typename Bytes>
bool unpackRow(Bytes& bytes, uint8_t* row, int32_t width, int32_t pixelBytes,
               RunLengthState& state) {
  const size_t step = static_cast<size_t>(pixelBytes);
  const size_t rowPixels = static_cast<size_t>(width);
  size_t filled = 0;
  while (filled < rowPixels) {
    if (state.pending == 0) {
      const int packet = bytes.next();
      if (packet == EOF) return false;
      state.pending = (packet & 0x7F) + 1;
      state.run = (packet & tga::kRunPacketBit) != 0;
      if (state.run && !bytes.take(state.value.data(), step)) return false;
    }
    // The part of the packet that this row takes; the rest, if any, begins the next row.
    const size_t count = std::min(static_cast<size_t>(state.pending), rowPixels - filled);
    uint8_t* at = row + filled * step;
    if (state.run) {
      for (size_t k = 0; k < count; ++k) std::memcpy(at + k * step, state.value.data(), step);
    } else if (!bytes.take(at, count * step)) {
      return false;
    }
    state.pending -= static_cast<int>(count);
    filled += count;
  }
  return true;
}

}  // namespace

bool unpackRunLengthRow(std::FILE* file, uint8_t* row, int32_t width, int32_t pixelBytes,
                        RunLengthState& state) {
  StreamBytes bytes{file};
  return unpackRow(bytes, row, width, pixelBytes, state);
}

bool unpackRunLengthBytes(const uint8_t* data, size_t size, uint8_t* row, int32_t width,
                          int32_t pixelBytes, RunLengthState& state) {
  HeldBytes bytes{data, size};
  return unpackRow(bytes, row, width, pixelBytes, state);
}
