#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "formats/decoding.h"
#include "formats/float_heights.h"
#include "formats/image_input.h"
#include "image/image.h"
#include "support/status.h"

// The rows of a picture, top row first, one after the other: read from the file as they are
// asked for, or taken from a picture decoded whole beforehand. A row comes in the layout of an
// Image row (rowBytes bytes): a height map's grey as stored, everything else blue-green-red.
class RowSource {
 public:
  RowSource(int32_t width, int32_t height, PixelLayout layout)
      : width_(width), height_(height), layout_(layout), rowBytes_(width * bytesPerPixel(layout)) {}
  virtual ~RowSource() = default;
  RowSource(const RowSource&) = delete;
  RowSource& operator=(const RowSource&) = delete;

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  PixelLayout layout() const { return layout_; }
  int32_t rowBytes() const { return rowBytes_; }

  // Copies the next row into `row`. A row that can't be read fails as an error (kError), even
  // when memory was what it lacked: the picture was accepted when the source was opened, and only
  // this row is missing. REQUIRES: fewer than height() rows read since the start or the last
  // rewind(); row holds rowBytes() bytes.
  virtual Status readRow(uint8_t* row) = 0;

  // Starts again at the top row; fails as readRow does.
  virtual Status rewind() = 0;

 private:
  int32_t width_;
  int32_t height_;
  PixelLayout layout_;
  int32_t rowBytes_;
};

// Rows of a picture held in memory: owned (moved in) or borrowed.
class ImageRowSource final : public RowSource {
 public:
  explicit ImageRowSource(Image&& image);
  // REQUIRES: `image` outlives the source.
  explicit ImageRowSource(const Image& image);
  Status readRow(uint8_t* row) override;
  Status rewind() override;

 private:
  Image owned_;
  const Image* image_;
  int32_t nextRow_ = 0;
};

// How much of a file a row reader holds at a time: whole rows, at most this many bytes (but at
// least one row).
constexpr size_t kRowBlockBytes = size_t{1} << 20;

// Reads the picture of an opened input row by row from here on, refused as readImagePixels refuses
// it. A file that can be read again (a regular file) keeps only a few rows in memory: an
// uncompressed TGA file, checked whole, is read a block of rows at a time as the rows are asked
// for; a run-length TGA file is unpacked once whole, noting where each row starts, and its rows
// unpacked again as they are asked for; a file of a library decoder (PNG, JPEG, Netpbm, TIFF,
// WebP) is decoded once whole, its rows discarded, so that a file its decoder refuses is refused
// now, and then again as the rows are asked for; a float depth map (float TIFF, OpenEXR, PFM) is
// read once for its range of heights and then again as its rows, mapped to 16-bit grey as
// `floats` says, are asked for. Everything else (standard input and other streams, interlaced
// PNG, progressive JPEG and the other pictures whose readers hold them whole anyway) is decoded
// whole now. The source owns the input from here on; on success `source` is set. The decoders
// work within `limits`, then and whenever the rows are read again.
// REQUIRES: `input` opened by openImageFile.
Status openRowSource(std::unique_ptr<RowSource>& source, std::unique_ptr<ImageInput> input,
                     ImageRole role, size_t blockBytes = kRowBlockBytes,
                     const DecodeLimits& limits = {}, const FloatDepthOptions& floats = {});

// Reads every row of `source` from where it stands into `image`, the pixel memory reserved up
// front. On failure `image` is left as it was.
Status readSourceRows(RowSource& source, Image& image);
