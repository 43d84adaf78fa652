#pragma once

#include <cstdint>
#include <memory>

#include "formats/picture_writer.h"

struct WebpWriteState;

// The largest width and height of a WebP picture.
constexpr int32_t kMaxWebpDimension = 16383;

// Writes a lossless WebP file through libwebp. Its encoder takes a whole picture, so the rows are
// stored as they come in the picture it encodes (4 bytes a pixel, the one copy held), and the
// file is encoded at finish; nothing reaches the file before. Grey rows are stored as grey
// colour, which the lossless encoder codes as compactly as grey. Colour stays exact: the
// encoder's pixels are the stereogram's.
class WebpWriter final : public PictureWriter {
 public:
  WebpWriter();
  ~WebpWriter() override;
  WebpWriter(const WebpWriter&) = delete;
  WebpWriter& operator=(const WebpWriter&) = delete;

  // The rows are compressed at the end: their size is known only then.
  uint64_t storedRowBytes(const OutputShape&) const override { return 0; }
  // The picture has its height from the start: a picture stopped early gets white rows.
  bool needsEveryRow() const override { return true; }
  // Takes the picture's memory; fails as "out of memory" when it is not there.
  // REQUIRES: 1 <= width, height <= kMaxWebpDimension.
  Status start(const OutputShape& shape, ByteSink& out) override;
  Status writeRow(const uint8_t* row, ByteSink& out) override;
  // Nothing can be sent before the whole picture is encoded.
  Status flushRows(ByteSink& out) override;
  // Encodes the picture into the sink and flushes it. REQUIRES: every row has been written.
  Status finish(ByteSink& out) override;
  void abandon() override;

 private:
  std::unique_ptr<WebpWriteState> state_;  // the picture being filled, from start to the end
};

// libwebp's lossless effort, from 0 (fastest) to 9: level 1 measured on 4000 x 3000 stereograms
// as the fastest whose files stay within a tenth of the smallest.
constexpr int kWebpLosslessLevel = 1;

std::unique_ptr<PictureWriter> makeWebpWriter();
