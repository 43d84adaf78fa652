/*
 * Turns a description of a TGA file into its bytes, and takes a finished file apart again for
 * checking. A layout can pass through the pixel transforms before buildTga serialises it, while
 * the grey and true-colour helpers fill a layout and serialise it in one call. Mirroring rows must
 * come before run-length coding, because both transforms address pixels at a fixed stride that
 * packets no longer have. In the other direction, parseWrittenTga splits header from data and
 * byteAt indexes that data.
 */
#include "testing/tga_builder.h"

#include <algorithm>

namespace {

// Low byte first, as TGA stores its words: 300 becomes 0x2C, 0x01.
void putWord(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}

}  // namespace

std::string buildTga(const TgaLayout& layout) {
  std::string out;
  out.push_back(static_cast<char>(layout.idLength));
  out.push_back(static_cast<char>(layout.colourMapType));
  out.push_back(static_cast<char>(layout.imageType));
  putWord(out, layout.colourMapFirst);
  putWord(out, layout.colourMapLength);
  out.push_back(static_cast<char>(layout.colourMapEntryBits));
  // The picture's x and y origin.
  putWord(out, 0);
  putWord(out, 0);
  putWord(out, layout.width);
  putWord(out, layout.height);
  out.push_back(static_cast<char>(layout.pixelDepth));
  out.push_back(static_cast<char>(layout.descriptor));
  std::string id = layout.imageId;
  // Cuts or pads the ID to the length the header announces, so that the colour map starts where a
  // reader expects it: length 5 with "abc" gives "abcII".
  id.resize(layout.idLength, 'I');
  out += id;
  // Neither block is checked against the header, so a layout can describe a file with too few or
  // too many bytes.
  out.append(layout.colourMap.begin(), layout.colourMap.end());
  out.append(layout.pixels.begin(), layout.pixels.end());
  return out;
}

TgaLayout filledLayout(uint8_t imageType, uint16_t width, uint16_t height, uint8_t pixelDepth) {
  TgaLayout layout;
  layout.imageType = imageType;
  layout.width = width;
  layout.height = height;
  layout.pixelDepth = pixelDepth;
  const size_t bytes = static_cast<size_t>(width) * height * (pixelDepth / 8);
  // The values wrap at a byte: the 256th is 0.
  for (size_t i = 0; i < bytes; ++i) layout.pixels.push_back(static_cast<uint8_t>(i + 1));
  return layout;
}

std::string greyTga(const std::vector<std::vector<uint8_t>>& rows) {
  TgaLayout layout;
  layout.imageType = 3;
  layout.pixelDepth = 8;
  layout.height = static_cast<uint16_t>(rows.size());
  layout.width = rows.empty() ? 0 : static_cast<uint16_t>(rows[0].size());
  for (const auto& row : rows) layout.pixels.insert(layout.pixels.end(), row.begin(), row.end());
  return buildTga(layout);
}

std::string trueColourTga(int width, int height, uint8_t (*byte)(int i)) {
  TgaLayout layout;
  layout.imageType = 2;
  layout.pixelDepth = 24;
  layout.width = static_cast<uint16_t>(width);
  layout.height = static_cast<uint16_t>(height);
  for (int i = 0; i < width * height * 3; ++i) layout.pixels.push_back(byte(i));
  return buildTga(layout);
}

uint8_t WrittenTga::byteAt(int x, int y, int channel) const {
  const int bytesPerPixel = pixelDepth / 8;
  const size_t index =
      (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
          static_cast<size_t>(bytesPerPixel) +
      static_cast<size_t>(bytesPerPixel == 1 ? 0 : channel);
  // A position beyond the data reads as 0, so a short file gives a wrong value, not an
  // out-of-range access.
  return index < data.size() ? static_cast<uint8_t>(data[index]) : 0;
}

WrittenTga parseWrittenTga(const std::string& bytes) {
  WrittenTga tga;
  if (bytes.size() < 18) return tga;
  auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  tga.imageType = byte(2);
  tga.width = byte(12) | (byte(13) << 8);
  tga.height = byte(14) | (byte(15) << 8);
  tga.pixelDepth = byte(16);
  tga.descriptor = byte(17);
  tga.data = bytes.substr(18);
  // Tells only that a whole header was there; the amount of pixel data is not compared with it.
  tga.valid = true;
  return tga;
}

TgaLayout runLengthCoded(TgaLayout layout, bool acrossRows) {
  const size_t step = layout.pixelDepth / 8;
  // The stretches of pixels that are coded on their own: each row, or the whole picture.
  const size_t width = acrossRows ? size_t{layout.width} * layout.height : layout.width;
  const size_t stretches = acrossRows ? 1 : layout.height;
  // Gathered apart because the row pointers read layout.pixels until the last packet is made.
  std::vector<uint8_t> packets;
  for (size_t y = 0; y < stretches; ++y) {
    const uint8_t* row = layout.pixels.data() + y * width * step;
    const auto same = [&](size_t a, size_t b) {
      // False past the end of the stretch, which also ends a run there.
      return b < width && std::equal(row + a * step, row + (a + 1) * step, row + b * step);
    };
    size_t x = 0;
    while (x < width) {
      size_t count = 1;
      const bool run = same(x, x + 1);
      if (run) {
        while (count < 128 && same(x, x + count)) ++count;
        // The low seven bits hold the count less one, hence the limit of 128: five equal pixels
        // give 0x84.
        packets.push_back(static_cast<uint8_t>(0x80 | (count - 1)));
        packets.insert(packets.end(), row + x * step, row + (x + 1) * step);
      } else {
        while (count < 128 && x + count < width && !same(x + count, x + count + 1)) ++count;
        // The raw stretch stops before a pixel that equals its successor, leaving it to start a
        // run: A B C C gives raw A B (0x01), then a run of two C (0x81).
        packets.push_back(static_cast<uint8_t>(count - 1));
        packets.insert(packets.end(), row + x * step, row + (x + count) * step);
      }
      x += count;
    }
  }
  layout.imageType = static_cast<uint8_t>(layout.imageType + 8);
  layout.pixels = std::move(packets);
  return layout;
}

TgaLayout storedRightToLeft(TgaLayout layout) {
  const size_t step = layout.pixelDepth / 8;
  const size_t rowBytes = size_t{layout.width} * step;
  for (size_t y = 0; y < layout.height; ++y) {
    uint8_t* row = layout.pixels.data() + y * rowBytes;
    // Whole pixels change places, their bytes staying in order; in a row of 5 the middle one
    // stays.
    for (size_t left = 0, right = layout.width - 1u; left < right; ++left, --right) {
      std::swap_ranges(row + left * step, row + (left + 1) * step, row + right * step);
    }
  }
  layout.descriptor = static_cast<uint8_t>(layout.descriptor | 0x10);
  return layout;
}
