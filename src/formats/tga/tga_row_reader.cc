#include "formats/tga/tga_row_reader.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "formats/tga/tga_format.h"
#include "formats/tga/tga_reader.h"

namespace {

constexpr char kShortPixels[] = "Can't read targa image data: file too short.";

class TgaRowReader final : public RowSource {
 public:
  TgaRowReader(std::unique_ptr<ImageInput> input, const TgaHeader& header, const TgaReadPlan& plan,
               const std::array<uint8_t, tga::kMaxColourMapEntries * tga::kColourMapEntryBytes>& map,
               size_t rowsPerBlock)
      : RowSource(header.width, header.height, plan.layout), input_(std::move(input)),
        header_(header), plan_(plan), colourMap_(map), rowsPerBlock_(rowsPerBlock),
        block_(rowsPerBlock * plan.fileRowBytes) {
    // The expansion works on one row at a time: a header of one row says so.
    rowHeader_ = header_;
    rowHeader_.height = 1;
  }

  int readRow(uint8_t* row) override {
    if (nextRow_ >= blockFirst_ + blockRows_ && readBlock() != 0) return 1;
    // Within a block the rows lie in file order: from the top of the block for a top-down file,
    // from its bottom for a bottom-up one.
    const int32_t k = nextRow_ - blockFirst_;
    const size_t index = static_cast<size_t>(header_.bottomUp ? blockRows_ - 1 - k : k);
    uint8_t* stored = block_.data() + index * plan_.fileRowBytes;
    if (plan_.fileRowBytes > plan_.bufferRowBytes) {
      // 32-bit pixels are flattened where they lie: each row of a block is read once.
      flattenTgaRow(header_, plan_, stored);
      std::memcpy(row, stored, plan_.bufferRowBytes);
    } else {
      std::memcpy(row, stored, plan_.fileRowBytes);
      expandTgaPixels(rowHeader_, plan_, colourMap_.data(), row);
    }
    ++nextRow_;
    return 0;
  }

  int rewind() override {
    nextRow_ = 0;
    blockFirst_ = 0;
    blockRows_ = 0;
    return 0;
  }

 private:
  // Reads the block of picture rows from nextRow_ on: up to rowsPerBlock_ of them, which lie
  // together in the file, in one read.
  int readBlock() {
    const auto pictureRows = static_cast<size_t>(height());
    const auto first = static_cast<size_t>(nextRow_);
    const size_t rows = std::min(rowsPerBlock_, pictureRows - first);
    const size_t firstFileRow = header_.bottomUp ? pictureRows - first - rows : first;
    const size_t offset = plan_.dataStart + plan_.colourMapBytes + firstFileRow * plan_.fileRowBytes;
    const size_t bytes = rows * plan_.fileRowBytes;
    if (!readAt(offset, bytes)) {
      problem_ = kShortPixels;
      return 1;
    }
    blockFirst_ = nextRow_;
    blockRows_ = static_cast<int32_t>(rows);
    return 0;
  }

  // Reads `bytes` bytes at file offset `offset` into the block, past the stream's own buffer:
  // what the file holds now, in one call of the system's read for the whole block.
  bool readAt(size_t offset, size_t bytes) {
    const int fd = fileno(input_->file.stream());
    size_t done = 0;
    while (done < bytes) {
      const ssize_t got = pread(fd, block_.data() + done, bytes - done,
                                static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      done += static_cast<size_t>(got);
    }
    return true;
  }

  std::unique_ptr<ImageInput> input_;
  TgaHeader header_;
  TgaHeader rowHeader_;
  TgaReadPlan plan_;
  std::array<uint8_t, tga::kMaxColourMapEntries * tga::kColourMapEntryBytes> colourMap_;
  size_t rowsPerBlock_;
  std::vector<uint8_t> block_;
  int32_t nextRow_ = 0;     // the next picture row to hand out, 0 at the top
  int32_t blockFirst_ = 0;  // picture rows blockFirst_ .. blockFirst_ + blockRows_ - 1 are held
  int32_t blockRows_ = 0;
};

}  // namespace

int openTgaRowReader(std::unique_ptr<RowSource>& source, std::unique_ptr<ImageInput> input,
                     ImageRole role, const ReaderOutput& output, size_t blockBytes) {
  std::FILE* file = input->file.stream();
  int errorCount = 0;
  TgaHeader header;
  TgaReadPlan plan;
  if (checkTgaFile(file, header, plan, role, errorCount, output) != 0) return 1;
  const auto height = static_cast<size_t>(header.height);
  std::array<uint8_t, tga::kMaxColourMapEntries * tga::kColourMapEntryBytes> colourMap{};
  if (plan.colourMapBytes > 0 &&
      std::fread(colourMap.data(), 1, plan.colourMapBytes, file) != plan.colourMapBytes) {
    printReadError("Can't read targa color map: file too short.", errorCount, output);
    return 1;
  }
  // Whole rows; a row of more than a block is a block of its own.
  const size_t rowsPerBlock =
      std::min(height, std::max<size_t>(1, blockBytes / std::max<size_t>(plan.fileRowBytes, 1)));
  try {
    source = std::make_unique<TgaRowReader>(std::move(input), header, plan, colourMap, rowsPerBlock);
  } catch (const std::bad_alloc&) {
    printReadMemoryError(output);
    return 1;
  }
  return 0;
}
