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

#include "formats/decoding.h"
#include "formats/tga/tga_format.h"
#include "formats/tga/tga_messages.h"
#include "formats/tga/tga_reader.h"
#include "formats/tga/tga_rle.h"

namespace {

using ColourMap = std::array<uint8_t, tga::kMaxColourMapEntries * tga::kColourMapEntryBytes>;

// Turns one row as the file stores it (`stored`, which may be `row` itself) into the row as the
// picture holds it, as readTgaImage does: 32-bit pixels flattened where they lie, everything else
// expanded in place. `rowHeader` is the file's header with a height of 1.
void finishStoredRow(const TgaHeader& rowHeader, const TgaReadPlan& plan, const ColourMap& map,
                     uint8_t* stored, uint8_t* row) {
  if (plan.fileRowBytes > plan.bufferRowBytes) {
    flattenTgaRow(rowHeader, plan, stored);
    std::memcpy(row, stored, plan.bufferRowBytes);
  } else {
    if (stored != row) std::memcpy(row, stored, plan.fileRowBytes);
    expandTgaPixels(rowHeader, plan, map.data(), row);
  }
}

// Reads `bytes` bytes at file offset `offset` into `to`, past the stream's own buffer: what the
// file holds now, in one call of the system's read for the whole block.
bool readFileAt(InputFile& file, size_t offset, size_t bytes, uint8_t* to) {
  const int fd = fileno(file.stream());
  size_t done = 0;
  while (done < bytes) {
    const ssize_t got = pread(fd, to + done, bytes - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

TgaHeader oneRowOf(const TgaHeader& header) {
  TgaHeader rowHeader = header;
  rowHeader.height = 1;
  return rowHeader;
}

class TgaRowReader final : public RowSource {
 public:
  TgaRowReader(std::unique_ptr<ImageInput> input, const TgaHeader& header, const TgaReadPlan& plan,
               const ColourMap& map, size_t rowsPerBlock)
      : RowSource(header.width, header.height, plan.layout),
        input_(std::move(input)),
        header_(header),
        rowHeader_(oneRowOf(header)),
        plan_(plan),
        colourMap_(map),
        rowsPerBlock_(rowsPerBlock),
        block_(rowsPerBlock * plan.fileRowBytes) {}

  Status readRow(uint8_t* row) override {
    if (nextRow_ >= blockFirst_ + blockRows_) {
      if (Status status = readBlock(); !status.ok()) return status;
    }
    // Within a block the rows lie in file order: from the top of the block for a top-down file,
    // from its bottom for a bottom-up one.
    const int32_t k = nextRow_ - blockFirst_;
    const size_t index = static_cast<size_t>(header_.bottomUp ? blockRows_ - 1 - k : k);
    // Each row of a block is read once, so 32-bit pixels may be flattened where they lie.
    finishStoredRow(rowHeader_, plan_, colourMap_, block_.data() + index * plan_.fileRowBytes, row);
    ++nextRow_;
    return Status();
  }

  Status rewind() override {
    nextRow_ = 0;
    blockFirst_ = 0;
    blockRows_ = 0;
    return Status();
  }

 private:
  // Reads the block of picture rows from nextRow_ on: up to rowsPerBlock_ of them, which lie
  // together in the file, in one read.
  Status readBlock() {
    const auto pictureRows = static_cast<size_t>(height());
    const auto first = static_cast<size_t>(nextRow_);
    const size_t rows = std::min(rowsPerBlock_, pictureRows - first);
    const size_t firstFileRow = header_.bottomUp ? pictureRows - first - rows : first;
    const size_t offset =
        plan_.dataStart + plan_.colourMapBytes + firstFileRow * plan_.fileRowBytes;
    const size_t bytes = rows * plan_.fileRowBytes;
    if (!readFileAt(input_->file, offset, bytes, block_.data())) {
      return Status::error(tga::kShortPixels);
    }
    blockFirst_ = nextRow_;
    blockRows_ = static_cast<int32_t>(rows);
    return Status();
  }

  std::unique_ptr<ImageInput> input_;
  TgaHeader header_;
  TgaHeader rowHeader_;
  TgaReadPlan plan_;
  ColourMap colourMap_;
  size_t rowsPerBlock_;
  std::vector<uint8_t> block_;
  int32_t nextRow_ = 0;     // the next picture row to hand out, 0 at the top
  int32_t blockFirst_ = 0;  // picture rows blockFirst_ .. blockFirst_ + blockRows_ - 1 are held
  int32_t blockRows_ = 0;
};

// Run-length rows, which can only be found by unpacking every packet before them: the file
// offset of each stored row's first packet is taken once, in the pass that checks the whole file
// as it is opened (a packet never reaches past the end of a row, so nothing else carries over
// from one row to the next). The rows are then read as they are asked for, whole rows of at most
// blockBytes (at least one row) at a time, as the uncompressed rows are, and unpacked from there.
class TgaRunLengthRowReader final : public RowSource {
 public:
  TgaRunLengthRowReader(std::unique_ptr<ImageInput> input, const TgaHeader& header,
                        const TgaReadPlan& plan, const ColourMap& map,
                        std::vector<size_t> rowOffsets, size_t blockBytes)
      : RowSource(header.width, header.height, plan.layout),
        input_(std::move(input)),
        header_(header),
        rowHeader_(oneRowOf(header)),
        plan_(plan),
        colourMap_(map),
        rowOffsets_(std::move(rowOffsets)),
        blockBytes_(
            std::max(std::min(blockBytes, rowOffsets_.back() - rowOffsets_.front()), longestRow())),
        block_(blockBytes_),
        wideRow_(plan.fileRowBytes > plan.bufferRowBytes ? plan.fileRowBytes : 0) {}

  Status readRow(uint8_t* row) override {
    const auto pictureRows = static_cast<size_t>(height());
    const auto picture = static_cast<size_t>(nextRow_);
    const size_t stored = header_.bottomUp ? pictureRows - 1 - picture : picture;
    if (stored < blockFirst_ || stored >= blockEnd_) {
      if (Status status = readBlock(stored); !status.ok()) return status;
    }
    const size_t start = rowOffsets_[stored] - rowOffsets_[blockFirst_];
    uint8_t* target = wideRow_.empty() ? row : wideRow_.data();
    if (Status status = unpackRunLengthBytes(block_.data() + start,
                                             rowOffsets_[stored + 1] - rowOffsets_[stored], target,
                                             header_.width, header_.bytesPerPixel);
        !status.ok()) {
      return status;
    }
    finishStoredRow(rowHeader_, plan_, colourMap_, target, row);
    ++nextRow_;
    return Status();
  }

  Status rewind() override {
    nextRow_ = 0;
    blockFirst_ = 0;
    blockEnd_ = 0;
    return Status();
  }

 private:
  size_t longestRow() const {
    size_t longest = 0;
    for (size_t r = 0; r + 1 < rowOffsets_.size(); ++r) {
      longest = std::max(longest, rowOffsets_[r + 1] - rowOffsets_[r]);
    }
    return longest;
  }

  // Reads the stored rows that lie together in the file with `stored` and come next in picture
  // order: from it on for a top-down file, from it back for a bottom-up one, as many as fit.
  Status readBlock(size_t stored) {
    size_t first = stored;
    size_t end = stored + 1;
    const size_t rows = rowOffsets_.size() - 1;
    if (header_.bottomUp) {
      while (first > 0 && rowOffsets_[end] - rowOffsets_[first - 1] <= blockBytes_) --first;
    } else {
      while (end < rows && rowOffsets_[end + 1] - rowOffsets_[first] <= blockBytes_) ++end;
    }
    if (!readFileAt(input_->file, rowOffsets_[first], rowOffsets_[end] - rowOffsets_[first],
                    block_.data())) {
      return Status::error(tga::kShortPixels);
    }
    blockFirst_ = first;
    blockEnd_ = end;
    return Status();
  }

  std::unique_ptr<ImageInput> input_;
  TgaHeader header_;
  TgaHeader rowHeader_;
  TgaReadPlan plan_;
  ColourMap colourMap_;
  std::vector<size_t> rowOffsets_;  // file offset of each stored row, and of the end of the last
  size_t blockBytes_;
  std::vector<uint8_t> block_;
  std::vector<uint8_t> wideRow_;  // a 32-bit row before it is flattened
  int32_t nextRow_ = 0;           // the next picture row to hand out, 0 at the top
  size_t blockFirst_ = 0;         // stored rows blockFirst_ .. blockEnd_ - 1 are held
  size_t blockEnd_ = 0;
};

// Unpacks every run-length row once, from the file's position on, as readTgaRows does, and notes
// where each row starts.
Status findRunLengthRows(std::FILE* file, const TgaHeader& header, const TgaReadPlan& plan,
                         std::vector<size_t>& offsets) {
  std::vector<uint8_t> scratch(plan.fileRowBytes);
  const auto rows = static_cast<size_t>(header.height);
  offsets.resize(rows + 1);
  for (size_t r = 0; r <= rows; ++r) {
    const long offset = std::ftell(file);
    if (offset < 0) return Status::error(tga::kShortPixels);
    offsets[r] = static_cast<size_t>(offset);
    if (r == rows) break;
    if (Status status =
            unpackRunLengthRow(file, scratch.data(), header.width, header.bytesPerPixel);
        !status.ok()) {
      return status;
    }
  }
  return Status();
}

}  // namespace

Status openTgaRowReader(std::unique_ptr<RowSource>& source, std::unique_ptr<ImageInput> input,
                        ImageRole role, size_t blockBytes, const DecodeLimits&) {
  std::FILE* file = input->file.stream();
  TgaHeader header;
  TgaReadPlan plan;
  if (Status status = checkTgaFile(file, header, plan, role); !status.ok()) return status;
  const auto height = static_cast<size_t>(header.height);
  ColourMap colourMap{};
  if (plan.colourMapBytes > 0 &&
      std::fread(colourMap.data(), 1, plan.colourMapBytes, file) != plan.colourMapBytes) {
    return Status::error(tga::kShortColourMap);
  }
  try {
    if (header.runLength) {
      std::vector<size_t> rowOffsets;
      if (Status status = findRunLengthRows(file, header, plan, rowOffsets); !status.ok()) {
        return status;
      }
      source = std::make_unique<TgaRunLengthRowReader>(std::move(input), header, plan, colourMap,
                                                       std::move(rowOffsets), blockBytes);
      return Status();
    }
    // Whole rows; a row of more than a block is a block of its own.
    const size_t rowsPerBlock =
        std::min(height, std::max<size_t>(1, blockBytes / std::max<size_t>(plan.fileRowBytes, 1)));
    source =
        std::make_unique<TgaRowReader>(std::move(input), header, plan, colourMap, rowsPerBlock);
  } catch (const std::bad_alloc&) {
    return noMemoryToRead();
  }
  return Status();
}
