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
#include "support/progress_text.h"

ImageRowSource::ImageRowSource(Image&& image)
    : RowSource(image.width, image.height, image.layout),
      owned_(std::move(image)),
      image_(&owned_) {}

ImageRowSource::ImageRowSource(const Image& image)
    : RowSource(image.width, image.height, image.layout), image_(&image) {}

int ImageRowSource::readRow(uint8_t* row) {
  std::memcpy(row, imageRow(*image_, nextRow_), static_cast<size_t>(rowBytes()));
  ++nextRow_;
  return 0;
}

int ImageRowSource::rewind() {
  nextRow_ = 0;
  return 0;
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

  int readRow(uint8_t* row) override {
    if (Status status = calls_.readRow(*reader_, row); !status.ok()) return fail(status);
    // The end of the file is checked after the last row, as the whole-picture reader checks it.
    if (++nextRow_ == height()) {
      if (Status status = calls_.finish(*reader_); !status.ok()) return fail(status);
    }
    return 0;
  }

  int rewind() override {
    nextRow_ = 0;
    std::FILE* file = input_->file.stream();
    std::rewind(file);
    try {
      reader_ = std::make_unique<Reader>();
    } catch (const std::bad_alloc&) {
      return fail(noMemoryToRead());
    }
    if (Status status = calls_.open(*reader_, file, role_, input_->name, DecodeLimits{});
        !status.ok()) {
      return fail(status);
    }
    return 0;
  }

 private:
  int fail(const Status& status) {
    problem_ = status.message();
    return 1;
  }

  std::unique_ptr<ImageInput> input_;
  const DecoderCalls<Reader>& calls_;
  ImageRole role_;
  std::unique_ptr<Reader> reader_;
  int32_t nextRow_ = 0;
};

// Prints a decoder's refusal as the whole-picture reader prints it.
void printDecodeError(const Status& status, const ReaderOutput& output) {
  if (status.kind() == Status::Kind::kNoMemory) {
    printReadMemoryError(output);
    return;
  }
  int errorCount = 0;
  printReadError(status.message(), errorCount, output);
}

// A PNG or JPEG file that can be read again: decoded once whole as it is opened, every row
// discarded and the end of the file checked, so that a file its decoder refuses anywhere is
// refused now, as the whole-picture reader refuses it; its rows are then decoded again as they
// are asked for. A file whose reader holds the whole picture anyway (interlaced PNG, progressive
// JPEG) is kept decoded instead, from that one pass.
template <typename Reader>
int openDecoderRows(std::unique_ptr<RowSource>& source, std::unique_ptr<ImageInput> input,
                    const DecoderCalls<Reader>& calls, ImageRole role, const ReaderOutput& output) {
  Reader reader;
  if (Status status = calls.open(reader, input->file.stream(), role, input->name, DecodeLimits{});
      !status.ok()) {
    printDecodeError(status, output);
    return 1;
  }
  try {
    if (calls.holdsPicture(reader)) {
      Image image;
      if (Status status = readAllRows(reader, image, calls.readRow, calls.finish); !status.ok()) {
        printDecodeError(status, output);
        return 1;
      }
      input->file.close();
      source = std::make_unique<ImageRowSource>(std::move(image));
      return 0;
    }
    std::vector<uint8_t> row(static_cast<size_t>(reader.rowBytes));
    for (int32_t r = 0; r < reader.height; ++r) {
      if (Status status = calls.readRow(reader, row.data()); !status.ok()) {
        printDecodeError(status, output);
        return 1;
      }
    }
    if (Status status = calls.finish(reader); !status.ok()) {
      printDecodeError(status, output);
      return 1;
    }
    source = std::make_unique<DecoderRowSource<Reader>>(std::move(input), reader, calls, role);
  } catch (const std::bad_alloc&) {
    printReadMemoryError(output);
    return 1;
  }
  if (source->rewind() != 0) {
    int errorCount = 0;
    printReadError(source->problem(), errorCount, output);
    source.reset();
    return 1;
  }
  return 0;
}

}  // namespace

int openRowSource(std::unique_ptr<RowSource>& source, std::unique_ptr<ImageInput> input,
                  ImageRole role, const ReaderOutput& output, size_t blockBytes) {
  std::FILE* stream = input->file.stream();
  if (stream == nullptr || std::fseek(stream, 0, SEEK_SET) != 0 || !canReadAgain(stream)) {
    // Read once, whole, as readImagePixels reads it.
    Image image;
    if (readImagePixels(*input, image, role, output) != 0) return 1;
    input->file.close();
    try {
      source = std::make_unique<ImageRowSource>(std::move(image));
    } catch (const std::bad_alloc&) {
      printReadMemoryError(output);
      return 1;
    }
    return 0;
  }
  printPictureText(role, output);
  const PictureFormat format = pictureFormatOf(stream);
  int status = 0;
  if (format == PictureFormat::kPng) {
    status = openDecoderRows(source, std::move(input), kPngCalls, role, output);
  } else if (format == PictureFormat::kJpeg) {
    status = openDecoderRows(source, std::move(input), kJpegCalls, role, output);
  } else {
    if (Status refusal = openTgaRowReader(source, std::move(input), role, blockBytes);
        !refusal.ok()) {
      printDecodeError(refusal, output);
      status = 1;
    }
  }
  wipeProgressText(output.out);
  return status;
}
