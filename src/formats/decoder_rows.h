#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "formats/decoding.h"
#include "formats/float_heights.h"
#include "formats/image_input.h"
#include "formats/picture_formats.h"
#include "formats/row_source.h"
#include "image/image.h"
#include "support/status.h"

// The formats read through a library decoder's row reader (PngReader, JpegReader): their row of
// the format table, made from the reader's DecoderCalls, and what it reads with.

// The header of an opened reader into `image`. A picture that will be held whole (every picture
// but a height map, and a height map whose reader holds it anyway) is refused for memory as its
// reading would refuse it; a height map read row by row counts only the rows and buffers its
// reader holds, which the opening has checked.
template <typename Reader>
Status takeCheckedHeader(const Reader& reader, bool holdsPicture, ImageRole role,
                         const DecodeLimits& limits, Image& image) {
  if ((role != ImageRole::kHeight || holdsPicture) && !readerPictureFits(reader, limits)) {
    return noMemoryToRead();
  }
  takeHeader(reader, image);
  return Status();
}

// The header alone, as the opened reader knows it, checked as takeCheckedHeader says.
template <typename Reader>
Status readDecoderHeader(const DecoderCalls<Reader>& calls, const ImageInput& input, Image& image,
                         ImageRole role, const DecodeLimits& limits) {
  Reader reader;
  Status status = calls.open(reader, input.file.stream(), role, input.name, limits);
  if (!status.ok()) return status;
  return takeCheckedHeader(reader, calls.holdsPicture(reader), role, limits, image);
}

// The whole picture of `file`, at the start of its data, row by row into `image`.
template <typename Reader>
Status readDecoderPicture(const DecoderCalls<Reader>& calls, std::FILE* file, ImageRole role,
                          const std::string& name, const DecodeLimits& limits, Image& image) {
  Reader reader;
  if (Status status = calls.open(reader, file, role, name, limits); !status.ok()) return status;
  return readAllRows(reader, image, calls.readRow, calls.finish, limits);
}

// A row that could not be read, for memory or anything else, is an error of that row: the
// picture was accepted when its source was opened.
inline Status rowFailure(const Status& status) {
  return status.kind() == Status::Kind::kNoMemory ? Status::error(status.message()) : status;
}

// A file whose rows its decoder gives a few at a time, read again from the start for every pass
// over the rows.
template <typename Reader>
class DecoderRowSource final : public RowSource {
 public:
  DecoderRowSource(std::unique_ptr<ImageInput> input, const Reader& opened,
                   const DecoderCalls<Reader>& calls, ImageRole role, const DecodeLimits& limits)
      : RowSource(opened.width, opened.height, opened.layout),
        input_(std::move(input)),
        calls_(calls),
        role_(role),
        limits_(limits) {}

  Status readRow(uint8_t* row) override {
    if (Status status = calls_.readRow(*reader_, row); !status.ok()) return rowFailure(status);
    // The end of the file is checked after the last row, as the whole-picture reader checks it.
    if (++nextRow_ == height()) return rowFailure(calls_.finish(*reader_));
    return Status();
  }

  Status rewind() override {
    nextRow_ = 0;
    std::FILE* file = input_->file.stream();
    std::rewind(file);
    try {
      reader_ = std::make_unique<Reader>();
    } catch (const std::bad_alloc&) {
      return rowFailure(noMemoryToRead());
    }
    return rowFailure(calls_.open(*reader_, file, role_, input_->name, limits_));
  }

 private:
  std::unique_ptr<ImageInput> input_;
  const DecoderCalls<Reader>& calls_;
  ImageRole role_;
  DecodeLimits limits_;
  std::unique_ptr<Reader> reader_;
  int32_t nextRow_ = 0;
};

// Opens a file that can be read again to be read row by row: decoded once whole as it is opened,
// every row discarded and the end of the file checked, so that a file its decoder refuses
// anywhere is refused now, as the whole-picture reader refuses it; its rows are then decoded
// again as they are asked for. A file whose reader holds the whole picture anyway (interlaced
// PNG, progressive JPEG) is kept decoded instead, from that one pass. Every pass is made within
// `limits`. `calls` must outlive the source.
template <typename Reader>
Status openDecoderRows(std::unique_ptr<RowSource>& source, std::unique_ptr<ImageInput> input,
                       const DecoderCalls<Reader>& calls, ImageRole role,
                       const DecodeLimits& limits) {
  Reader reader;
  if (Status status = calls.open(reader, input->file.stream(), role, input->name, limits);
      !status.ok()) {
    return status;
  }
  try {
    if (calls.holdsPicture(reader)) {
      Image image;
      if (Status status = readAllRows(reader, image, calls.readRow, calls.finish, limits);
          !status.ok()) {
        return status;
      }
      input->file.close();
      source = std::make_unique<ImageRowSource>(std::move(image));
      return Status();
    }
    std::vector<uint8_t> row(static_cast<size_t>(reader.rowBytes));
    for (int32_t r = 0; r < reader.height; ++r) {
      if (Status status = calls.readRow(reader, row.data()); !status.ok()) return status;
    }
    if (Status status = calls.finish(reader); !status.ok()) return status;
    source =
        std::make_unique<DecoderRowSource<Reader>>(std::move(input), reader, calls, role, limits);
  } catch (const std::bad_alloc&) {
    return noMemoryToRead();
  }
  if (Status status = source->rewind(); !status.ok()) {
    source.reset();
    return status;
  }
  return Status();
}

// The row of the format table of a format read through the row reader whose calls are `kCalls`:
// the header from the opened reader, the whole picture row by row, and its rows as
// openDecoderRows gives them (the decoder reads a few rows at a time: no blocks of its own).
template <typename Reader, const DecoderCalls<Reader>& kCalls>
constexpr PictureFormat decoderFormat(const char* name,
                                      bool (*hasSignature)(const uint8_t* bytes, size_t size)) {
  return PictureFormat{
      name, hasSignature,
      [](const ImageInput& input, Image& image, ImageRole role, const DecodeLimits& limits) {
        return readDecoderHeader(kCalls, input, image, role, limits);
      },
      [](const ImageInput& input, Image& image, ImageRole role, const DecodeLimits& limits,
         const FloatDepthOptions&) {
        return readDecoderPicture(kCalls, input.file.stream(), role, input.name, limits, image);
      },
      [](std::unique_ptr<RowSource>& source, std::unique_ptr<ImageInput> input, ImageRole role,
         size_t, const DecodeLimits& limits, const FloatDepthOptions&) {
        return openDecoderRows(source, std::move(input), kCalls, role, limits);
      }};
}
