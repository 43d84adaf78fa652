/*
 * Chooses how a picture's rows are supplied and can gather them back into an Image. openRowSource
 * hands a rereadable file to its format's own row reader; any other input is decoded at once and
 * served from memory by ImageRowSource. readSourceRows drains either kind through the same readRow
 * calls.
 */
#include "formats/row_source.h"

#include <sys/stat.h>

#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "formats/decoding.h"
#include "formats/image_file.h"
#include "formats/picture_formats.h"

// The base class is initialised first, so the dimensions are read before the move empties `image`.
ImageRowSource::ImageRowSource(Image&& image)
    : RowSource(image.width, image.height, image.layout),
      owned_(std::move(image)),
      image_(&owned_) {}

ImageRowSource::ImageRowSource(const Image& image)
    : RowSource(image.width, image.height, image.layout), image_(&image) {}

Status ImageRowSource::readRow(uint8_t* row) {
  // Nothing checks nextRow_ against the height here; the caller must stop or rewind in time.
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

}  // namespace

Status openRowSource(std::unique_ptr<RowSource>& source, std::unique_ptr<ImageInput> input,
                     ImageRole role, size_t blockBytes, const DecodeLimits& limits,
                     const FloatDepthOptions& floats) {
  std::FILE* stream = input->file.stream();
  // The null test must come first, since fseek and fileno need a real stream. Passing all three
  // leaves the file at byte 0.
  if (stream == nullptr || std::fseek(stream, 0, SEEK_SET) != 0 || !canReadAgain(stream)) {
    // Read once, whole, as readImagePixels reads it.
    Image image;
    if (Status status = readImagePixels(*input, image, role, limits, floats); !status.ok()) {
      return status;
    }
    input->file.close();
    try {
      source = std::make_unique<ImageRowSource>(std::move(image));
    } catch (const std::bad_alloc&) {
      return noMemoryToRead();
    }
    return Status();
  }
  return pictureFormatOf(stream).openRows(source, std::move(input), role, blockBytes, limits,
                                          floats);
}

Status readSourceRows(RowSource& source, Image& image) {
  const size_t rowBytes = static_cast<size_t>(source.rowBytes());
  std::vector<uint8_t> pixels;
  try {
    // Widened before multiplying, so large pictures don't overflow 32 bits: rows of 8 bytes and
    // height 3 give 24.
    pixels.resize(rowBytes * static_cast<size_t>(source.height()));
  } catch (const std::bad_alloc&) {
    return noMemoryToRead();
  }
  for (int32_t r = 0; r < source.height(); ++r) {
    if (Status status = source.readRow(pixels.data() + static_cast<size_t>(r) * rowBytes);
        !status.ok()) {
      return status;
    }
  }
  // Reached only once every row has been read, so an early return never leaves `image` half
  // changed.
  image.width = source.width();
  image.height = source.height();
  image.layout = source.layout();
  image.rowBytes = source.rowBytes();
  image.pixels = std::move(pixels);
  return Status();
}
