/*
 * Puts a picture into a ByteSink as TGA: start sends the header and keeps the row size that
 * writeRow relies on, so it must come before any row.
 */
#include "formats/tga/tga_writer.h"

#include <array>

#include "formats/tga/tga_format.h"
#include "image/image.h"

static_assert(kMaxImageDimension <= 0xFFFF, "the header holds width and height in 16 bits");

namespace {

// Low byte first: 500 becomes 0xF4, 0x01. Above 65535 the high byte would be cut.
void putWord(uint8_t* at, int32_t value) {
  at[0] = static_cast<uint8_t>(value % 256);
  at[1] = static_cast<uint8_t>(value / 256);
}

}  // namespace

uint64_t TgaWriter::storedRowBytes(const OutputShape& shape) const {
  // Widened before multiplying, since 65535 x 65535 colour pixels pass 32 bits; the header is not
  // counted.
  return static_cast<uint64_t>(packedRowBytes(shape)) * static_cast<uint64_t>(shape.height);
}

Status TgaWriter::start(const OutputShape& shape, ByteSink& out) {
  rowBytes_ = static_cast<size_t>(packedRowBytes(shape));
  // Zeroed, so the fields not set below mean no image ID and no colour map.
  std::array<uint8_t, tga::kHeaderSize> header{};
  header[tga::kImageTypeOffset] =
      static_cast<uint8_t>(shape.trueColour ? tga::kTrueColour : tga::kGrey);
  putWord(&header[tga::kWidthOffset], shape.width);
  putWord(&header[tga::kHeightOffset], shape.height);
  header[tga::kPixelDepthOffset] = static_cast<uint8_t>(shape.trueColour ? 24 : 8);
  header[tga::kDescriptorOffset] = tga::kTopDownBit;
  if (!out.put(header.data(), header.size()) || !out.flush()) return bytesRefused();
  return Status();
}

Status TgaWriter::writeRow(const uint8_t* row, ByteSink& out) {
  if (!out.put(row, rowBytes_) || !out.writeFullBlock()) return bytesRefused();
  return Status();
}

Status TgaWriter::flushRows(ByteSink& out) { return out.flush() ? Status() : bytesRefused(); }

// No footer follows the rows, so a last flush is enough.
Status TgaWriter::finish(ByteSink& out) { return flushRows(out); }

std::unique_ptr<PictureWriter> makeTgaWriter() { return std::make_unique<TgaWriter>(); }
