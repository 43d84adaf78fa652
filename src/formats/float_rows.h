#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "formats/decoder_rows.h"
#include "formats/decoding.h"
#include "formats/float_heights.h"
#include "formats/image_input.h"
#include "formats/row_source.h"
#include "image/image.h"
#include "support/status.h"

// The rows of a float depth map as 16-bit grey heights (float_heights.h), from a reader of float
// rows. Header-only, as its reader is a template parameter.

// The calls of a reader of float rows, its refusals naming the file as decoderRefusal does.
template <typename Reader>
struct FloatCalls {
  Status (*open)(Reader&, std::FILE*, ImageRole, const std::string&, const DecodeLimits&);
  Status (*readFloatRow)(Reader&, float*);
  Status (*finish)(Reader&);
};

// A float map read twice from its stream, which must be able to go back to its start (a regular
// file, or an input held in memory): once for the range of its heights, then for the rows, which
// are mapped as they are read. The reader is opened anew for each pass.
template <typename Reader>
class FloatHeightRows final : public RowSource {
 public:
  // REQUIRES: `calls` outlives the source; `file` outlives it unless `owned` holds it.
  FloatHeightRows(const Reader& opened, std::FILE* file, std::unique_ptr<ImageInput> owned,
                  std::string name, const FloatCalls<Reader>& calls, const DecodeLimits& limits,
                  const FloatDepthOptions& options)
      : RowSource(opened.width, opened.height, PixelLayout::kGrey16),
        file_(file),
        owned_(std::move(owned)),
        name_(std::move(name)),
        calls_(calls),
        limits_(limits),
        heights_(options) {}

  // The first pass: every row read and its heights taken into the range, the end of the file
  // checked; then the source is at its top row. A file refused anywhere is refused here.
  Status scan() {
    try {
      floats_.resize(static_cast<size_t>(width()));
    } catch (const std::bad_alloc&) {
      return noMemoryToRead();
    }
    if (Status status = reopen(); !status.ok()) return status;
    for (int32_t r = 0; r < height(); ++r) {
      if (Status status = calls_.readFloatRow(*reader_, floats_.data()); !status.ok()) {
        return status;
      }
      heights_.scanRow(floats_.data(), width());
    }
    if (Status status = calls_.finish(*reader_); !status.ok()) return status;
    return reopen();
  }

  Status readRow(uint8_t* row) override {
    if (Status status = calls_.readFloatRow(*reader_, floats_.data()); !status.ok()) {
      return rowFailure(status);
    }
    heights_.toGrey16(floats_.data(), width(), row);
    if (++nextRow_ == height()) return rowFailure(calls_.finish(*reader_));
    return Status();
  }

  Status rewind() override { return rowFailure(reopen()); }

 private:
  Status reopen() {
    nextRow_ = 0;
    if (std::fseek(file_, 0, SEEK_SET) != 0) {
      return Status::error("Can't read the input file from its start.");
    }
    try {
      reader_ = std::make_unique<Reader>();
    } catch (const std::bad_alloc&) {
      return noMemoryToRead();
    }
    return calls_.open(*reader_, file_, ImageRole::kHeight, name_, limits_);
  }

  std::FILE* file_;
  std::unique_ptr<ImageInput> owned_;
  std::string name_;
  const FloatCalls<Reader>& calls_;
  DecodeLimits limits_;
  FloatHeights heights_;
  std::unique_ptr<Reader> reader_;
  std::vector<float> floats_;
  int32_t nextRow_ = 0;
};

// Opens the float map of `file` (`opened` is a reader opened on it, for its size) as the rows of
// a 16-bit grey height map, scanned once for its range of heights. On success `source` owns
// `owned`, which may be null when the caller keeps the file.
template <typename Reader>
Status openFloatHeightRows(std::unique_ptr<RowSource>& source, const Reader& opened,
                           std::FILE* file, std::unique_ptr<ImageInput> owned,
                           const std::string& name, const FloatCalls<Reader>& calls,
                           const DecodeLimits& limits, const FloatDepthOptions& options) {
  std::unique_ptr<FloatHeightRows<Reader>> rows;
  try {
    rows = std::make_unique<FloatHeightRows<Reader>>(opened, file, std::move(owned), name, calls,
                                                     limits, options);
  } catch (const std::bad_alloc&) {
    return noMemoryToRead();
  }
  if (Status status = rows->scan(); !status.ok()) return status;
  source = std::move(rows);
  return Status();
}
