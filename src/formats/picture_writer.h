#pragma once

#include <cstddef>
#include <cstdint>

#include "support/status.h"

// What one output file format does with the rows of a picture. The output image (output_image.h)
// owns the file, its buffering and the rules of a run that stops or fails; a writer only turns
// rows into the bytes of its format, and hands them to a ByteSink in file order.

// The picture a writer is started for.
struct OutputShape {
  int32_t width = 0;        // pixels per row, 1 to kMaxImageDimension
  int32_t height = 0;       // rows, 1 to kMaxImageDimension
  bool trueColour = false;  // rows of blue, green, red pixels instead of one grey byte each
};

// Bytes per row as a writer is given it: 3 per pixel in true colour, else 1.
constexpr int32_t packedRowBytes(const OutputShape& shape) {
  return shape.width * (shape.trueColour ? 3 : 1);
}

// Where a writer's bytes go, in file order. The output image gathers them in a block that is
// written to the file in one piece when it is full.
class ByteSink {
 public:
  virtual ~ByteSink() = default;

  // Appends `count` bytes. A block that is full is written when the next bytes come (or at
  // writeFullBlock or flush). Returns false when the file refused a block.
  virtual bool put(const uint8_t* bytes, size_t count) = 0;

  // Writes the block now when it is full, instead of when the next bytes come. Returns false
  // when the file refused it.
  virtual bool writeFullBlock() = 0;

  // Writes what the block holds, full or not. Returns false when the file refused it.
  virtual bool flush() = 0;
};

// Why a writer failed when the sink refused its bytes.
constexpr const char* kBytesRefused = "the file could not be written";
inline Status bytesRefused() { return Status::error(kBytesRefused); }

// One format's writer. The output image calls start once, writeRow once per row from the top,
// flushRows when the rows made so far should be in the file, then finish; or abandon, after
// which nothing more is called. Each call that fails says why; the output image then discards
// the file and calls nothing more.
class PictureWriter {
 public:
  virtual ~PictureWriter() = default;

  // The bytes of rows the file will hold after start's, when the format stores them as they come
  // (shape.height rows of packedRowBytes); 0 when it can't know them (it compresses them). The
  // output image takes no bigger a block than that.
  virtual uint64_t storedRowBytes(const OutputShape& shape) const = 0;

  // True when the file must hold exactly the rows its header announces: rows past them are
  // dropped, and a picture stopped early is completed with white rows before finish.
  virtual bool needsEveryRow() const = 0;

  // Puts the start of the file (its signature and header) for `shape`.
  virtual Status start(const OutputShape& shape, ByteSink& out) = 0;

  // Puts one row: shape.width grey bytes, or shape.width blue, green, red pixels.
  virtual Status writeRow(const uint8_t* row, ByteSink& out) = 0;

  // Sends on to the file what the rows so far have made, as far as the format can before its end.
  virtual Status flushRows(ByteSink& out) = 0;

  // Puts the end of the file and flushes the sink. REQUIRES: every row written, when
  // needsEveryRow().
  virtual Status finish(ByteSink& out) = 0;

  // Lets go of what the writer holds, without putting anything more.
  virtual void abandon() = 0;
};
