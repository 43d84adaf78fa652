#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

// Run-length coded TGA pixels (image types 9, 10 and 11). Each packet starts with a header byte:
// its low 7 bits plus 1 give a count of 1 to 128 pixels; with the high bit set (a run packet) one
// pixel value follows and stands for all of them, with it clear (a raw packet) `count` pixel
// values follow. Writers should end a packet with its row, but older ones let packets run on into
// the next row: the pixels are one stream, and where a row ends a packet may stand half given.

namespace tga {

constexpr int kMaxPacketPixels = 128;
constexpr uint8_t kRunPacketBit = 0x80;
constexpr int kMaxPixelBytes = 4;

}  // namespace tga

// Where the unpacking of the pixel stream stands, between two rows: the packet that the last row
// ended in, if it had pixels left.
struct RunLengthState {
  int pending = 0;   // pixels of that packet still to come, 0 to 127; 0: a packet header is next
  bool run = false;  // that packet is a run, of `value`; a raw packet's values follow in the data
  std::array<uint8_t, tga::kMaxPixelBytes> value{};  // the run's pixel value
};

// The fewest bytes that `height` rows of `width` pixels can take when run-length coded: a packet
// of a header byte and at least one pixel value for every 128 pixels of the picture.
size_t minimumRunLengthBytes(int32_t width, int32_t height, int32_t pixelBytes);

// Reads packets from `file`, from where `state` stands, until they fill `row` with `width` pixels
// of `pixelBytes` bytes each; `state` then says where the next row starts. Returns false when the
// file ends first. REQUIRES: row holds width * pixelBytes bytes; 1 <= pixelBytes <= 4.
bool unpackRunLengthRow(std::FILE* file, uint8_t* row, int32_t width, int32_t pixelBytes,
                        RunLengthState& state);

// The same for packets held in memory: `size` bytes at `data`, which end like a file.
bool unpackRunLengthBytes(const uint8_t* data, size_t size, uint8_t* row, int32_t width,
                          int32_t pixelBytes, RunLengthState& state);
