#include "formats/row_source.h"

#include <sys/stat.h>

#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "formats/decoding.h"
#include "formats/image_file.h"
#include "formats/jpeg/jpeg_reader.h"
#include "formats/png/png_reader.h"
#include "formats/tga/tga_row_reader.h"

ImageRowSource::ImageRowSource(Image&& image)
    : RowSource(image.width, image.height, image.layout),
      owned_(std::move(image)),
      image_(&owned_) {}

ImageRowSource::ImageRowSource(const Image& image)
    : RowSource(image.width, image.height, image.layout), image_(&image) {}

Status ImageRowSource::readRow(uint8_t* row) {
  std::memcpy(row, imageRow(*image_, nextRow_), static_cast<size_t>(rowBytes()));
  ++nextRow_;
  return Status();
}

Status ImageRowSource::rewind() {
  nextRow_ = 0;
  return Status();
}

namespace {

// A file is read again (for a first scan of its heights, and then for the rows) only when it is a
// regular file: a pipe or a terminal gives its bytes once.
bool canReadAgain(std::FILE* file) {
  struct stat info {};
  return fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
}

// The calls of a library decoder's row reader (PngReader, JpegReader).
template <typename Reader>
struct DecoderCalls {
  Status (*open)(Reader&, std::FILE*, ImageRole, const std::string&, const DecodeLimits&);
  Status (*readRow)(Reader&, uint8_t*);
  Status (*finish)(Reader&);
  bool (*holdsPicture)(const Reader&);
};

const DecoderCalls<PngReader> kPngCalls{openPngReader, readPngRow, finishPngReader,
                                        pngReaderHoldsPicture};
const DecoderCalls<JpegReader> kJpegCalls{openJpegReader, readJpegRow, finishJpegReader,
                                          jpegReaderHoldsPicture};

// A row that could not be read, for memory or anything else, is an error of that row.
Status rowFailure(const Status& status) {
  return status.kind() == Status::Kind::kNoMemory ? Status::error(status.message()) : status;
}

// A PNG or JPEG file whose rows its decoder gives a few at a time, read again from the start for
// every pass over the rows.
template <typename Reader>
class DecoderRowSource final : public RowSource {
 public:
  DecoderRowSource(std::unique_ptr<ImageInput> input, const Reader& opened,
                   const DecoderCalls<Reader>& calls, ImageRole role)
      : RowSource(opened.width, opened.height, opened.layout),
        input_(std::move(input)),
        calls_(calls),
        role_(role) {}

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
    return rowFailure(calls_.open(*reader_, file, role_, input_->name, DecodeLimits{}));
  }

 private:
  std::unique_ptr<ImageInput> input_;
  const DecoderCalls<Reader>& calls_;
  ImageRole role_;
  std::unique_ptr<Reader> reader_;
  int32_t nextRow_ = 0;
};

// A PNG or JPEG file that can be read again: decoded once whole as it is opened, every row
// discarded and the end of the file checked, so that a file its decoder refuses anywhere is
// refused now, as the whole-picture reader refuses it; its rows are then decoded again as they
// are asked for. A file whose reader holds the whole picture anyway (interlaced PNG, progressive
// JPEG) is kept decoded instead, from that one pass.
template <typename Reader>
Status openDecoderRows(std::unique_ptr<RowSource>& source, std::unique_ptr<ImageInput> input,
                       const DecoderCalls<Reader>& calls, ImageRole role) {
  Reader reader;
  if (Status status = calls.open(reader, input->file.stream(), role, input->name, DecodeLimits{});
      !status.ok()) {
    return status;
  }
  try {
    if (calls.holdsPicture(reader)) {
      Image image;
      if (Status status = readAllRows(reader, image, calls.readRow, calls.finish); !status.ok()) {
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
    source = std::make_unique<DecoderRowSource<Reader>>(std::move(input), reader, calls, role);
  } catch (const std::bad_alloc&) {
    return noMemoryToRead();
  }
  if (Status status = source->rewind(); !status.ok()) {
    source.reset();
    return status;
  }
  return Status();
}

}  // namespace

Status openRowSource(std::unique_ptr<RowSource>& source, std::unique_ptr<ImageInput> input,
                     ImageRole role, size_t blockBytes) {
  std::FILE* stream = input->file.stream();
  if (stream == nullptr || std::fseek(stream, 0, SEEK_SET) != 0 || !canReadAgain(stream)) {
    // Read once, whole, as readImagePixels reads it.
    Image image;
    if (Status status = readImagePixels(*input, image, role); !status.ok()) return status;
    input->file.close();
    try {
      source = std::make_unique<ImageRowSource>(std::move(image));
    } catch (const std::bad_alloc&) {
      return noMemoryToRead();
    }
    return Status();
  }
  switch (pictureFormatOf(stream)) {
    case PictureFormat::kPng:
      return openDecoderRows(source, std::move(input), kPngCalls, role);
    case PictureFormat::kJpeg:
      return openDecoderRows(source, std::move(input), kJpegCalls, role);
    case PictureFormat::kTga:
      break;
  }
  return openTgaRowReader(source, std::move(input), role, blockBytes);
}
