#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "formats/picture_writer.h"

// The Netpbm file a writer makes.
enum class NetpbmKind : uint8_t {
  kPam,  // P7: tuple type GRAYSCALE for grey rows, RGB for colour rows
  kPpm,  // P6: RGB; grey rows are written as three equal samples
  kPgm,  // P5: grey only
};

// Writes a raw Netpbm file of 8-bit samples (maxval 255), row by row as the rows come, top row
// first, red before green before blue. The header announces every row, so a picture stopped
// early is completed with white rows.
class NetpbmWriter final : public PictureWriter {
 public:
  explicit NetpbmWriter(NetpbmKind kind) : kind_(kind) {}

  uint64_t storedRowBytes(const OutputShape& shape) const override;
  bool needsEveryRow() const override { return true; }
  // The header is flushed at once, as TGA's is. Fails for colour rows in a PGM file, which holds
  // grey alone. REQUIRES: 1 <= width, height <= kMaxImageDimension.
  Status start(const OutputShape& shape, ByteSink& out) override;
  Status writeRow(const uint8_t* row, ByteSink& out) override;
  Status flushRows(ByteSink& out) override;
  Status finish(ByteSink& out) override;
  void abandon() override;

 private:
  NetpbmKind kind_;
  OutputShape shape_;
  std::vector<uint8_t> fileRow_;  // one row as the file holds it
};

std::unique_ptr<PictureWriter> makePamWriter();
std::unique_ptr<PictureWriter> makePpmWriter();
std::unique_ptr<PictureWriter> makePgmWriter();
