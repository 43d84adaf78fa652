#pragma once

#include <cstdint>
#include <memory>

#include "formats/picture_writer.h"

struct PngWriteState;

// Writes a PNG file row by row as the rows are made: 8-bit grey (one byte per pixel), or 8-bit
// RGB taken from rows of blue, green, red. Nothing but IHDR, IDAT and IEND is written.
class PngWriter final : public PictureWriter {
 public:
  PngWriter();
  ~PngWriter() override;
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;

  // The rows are compressed: their size is known only once they are written.
  uint64_t storedRowBytes(const OutputShape&) const override { return 0; }
  // The header announces the rows, and a reader expects them all.
  bool needsEveryRow() const override { return true; }
  // REQUIRES: 1 <= width, height <= 2^31 - 1.
  Status start(const OutputShape& shape, ByteSink& out) override;
  // REQUIRES: a started writer with rows left.
  Status writeRow(const uint8_t* row, ByteSink& out) override;
  // The compressor holds what the rows so far have made until there is a chunk's worth, or the
  // end: nothing is sent before that.
  Status flushRows(ByteSink& out) override;
  // REQUIRES: every row has been written.
  Status finish(ByteSink& out) override;
  void abandon() override;

 private:
  std::unique_ptr<PngWriteState> state_;  // libpng's structures, from start to finish or abandon
};

// The compression settings, chosen by measurement on 8000 x 6000 stereograms (random dots, coloured
// dots, discs): zlib level 2, the default strategy and no row filter wrote as fast as storing the
// rows uncompressed, in 2 to 3 per cent of their size. A stereogram repeats itself at the pattern
// width, which deflate's matches find without a filter; filters, higher levels and libpng's
// defaults took up to five times as long, the run-length and Huffman-only strategies three to
// four times as long for files six to twenty times larger.
constexpr int kPngCompressionLevel = 2;

std::unique_ptr<PictureWriter> makePngWriter();
