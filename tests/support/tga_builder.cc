/*
 * Builds TGA files in memory from a field-by-field description and takes finished ones apart
 * again, so tests can feed a reader and inspect a writer. Field values go out as given, without
 * being checked against each other, so a spec can describe a malformed file.
 */
#include "support/tga_builder.h"

#include <algorithm>

namespace {

// Low byte first, as TGA stores its words: 300 (0x012C) becomes 2C 01.
void putWord(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}

}  // namespace

std::string buildTga(const TgaSpec& spec) {
  std::string out;
  out.push_back(static_cast<char>(spec.idLength));
  out.push_back(static_cast<char>(spec.colourMapType));
  out.push_back(static_cast<char>(spec.imageType));
  putWord(out, spec.colourMapFirst);
  putWord(out, spec.colourMapLength);
  out.push_back(static_cast<char>(spec.colourMapEntryBits));
  // The x and y origin, which fill header bytes 8 to 11.
  putWord(out, 0);
  putWord(out, 0);
  putWord(out, spec.width);
  putWord(out, spec.height);
  out.push_back(static_cast<char>(spec.pixelDepth));
  out.push_back(static_cast<char>(spec.descriptor));
  std::string id = spec.imageId;
  // Cuts or pads the id to exactly idLength bytes, so the colour map starts where the header says.
  id.resize(spec.idLength, 'I');
  out += id;
  out.append(spec.colourMap.begin(), spec.colourMap.end());
  out.append(spec.pixels.begin(), spec.pixels.end());
  return out;
}

std::string greyTga(const std::vector<std::vector<uint8_t>>& rows) {
  TgaSpec spec;
  spec.imageType = 3;
  spec.pixelDepth = 8;
  spec.height = static_cast<uint16_t>(rows.size());
  // The first row sets the width, so the rows must all be equally long.
  spec.width = rows.empty() ? 0 : static_cast<uint16_t>(rows[0].size());
  for (const auto& row : rows) spec.pixels.insert(spec.pixels.end(), row.begin(), row.end());
  return buildTga(spec);
}

// Counts in stored order, with no flip for the descriptor. At width 4 and 24 bits, x 1, y 2,
// channel 2 gives (2 * 4 + 1) * 3 + 2 = 29. Grey ignores the channel, and an index past the data
// gives 0.
uint8_t WrittenTga::byteAt(int x, int y, int channel) const {
  const int bytesPerPixel = pixelDepth / 8;
  const size_t index = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                           static_cast<size_t>(bytesPerPixel) +
                       static_cast<size_t>(bytesPerPixel == 1 ? 0 : channel);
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
  // Pixels are taken to follow the 18-byte header directly; anything after them stays in data too.
  tga.data = bytes.substr(18);
  tga.valid = true;
  return tga;
}
