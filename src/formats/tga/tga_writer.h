#pragma once

#include <memory>

#include "formats/picture_writer.h"

// Writes an uncompressed TGA file stored top row first: type 3 (8-bit grey) or type 2 (24-bit
// colour, blue, green, red), an 18-byte header and the rows as they are given, nothing else.
class TgaWriter final : public PictureWriter {
 public:
  uint64_t storedRowBytes(const OutputShape& shape) const override;
  // The header announces the whole height, so a picture stopped early must still store every
  // row: readers refuse a file that ends before its rows do.
  bool needsEveryRow() const override { return true; }
  // The header is flushed at once, so that a file that takes no bytes is refused before any
  // row. REQUIRES: the shape fits the header's 16-bit fields (1 to 65535 each way).
  Status start(const OutputShape& shape, ByteSink& out) override;
  // The row's block is written as soon as it is full: the file grows by whole blocks while the
  // rows are made.
  Status writeRow(const uint8_t* row, ByteSink& out) override;
  Status flushRows(ByteSink& out) override;
  Status finish(ByteSink& out) override;
  void abandon() override {}

 private:
  size_t rowBytes_ = 0;
};

std::unique_ptr<PictureWriter> makeTgaWriter();
