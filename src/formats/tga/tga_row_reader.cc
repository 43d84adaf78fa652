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
// expanded in place, and a row stored right to left turned round. `rowHeader` is the file's
// header with a height of 1.
void finishStoredRow(const TgaHeader& rowHeader, const TgaReadPlan& plan, const ColourMap& map,
                     uint8_t* stored, uint8_t* row) {
  if (plan.fileRowBytes > plan.bufferRowBytes) {
    flattenTgaRow(rowHeader, plan, stored);
    std::memcpy(row, stored, plan.bufferRowBytes);
  } else {
    if (stored != row) std::memcpy(row, stored, plan.fileRowBytes);
    expandTgaPixels(rowHeader, plan, map.data(), row);
  }
  mirrorTgaRow(rowHeader, plan, row);
}

// Where a stored row of run-length packets starts: the file offset of its first byte, and the
// packet that the row before it ended in, when that packet runs on into this row.
struct RowStart {
  size_t offset = 0;
  RunLengthState packet;
};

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
      return tgaRefusal(plan_.role, plan_.name, tga::kShortPixels);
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

// Run-length rows, which can only be found by unpacking every packet before them: where each
// stored row starts (its file offset, and the packet it begins inside, as older writers let
// packets run on from one row into the next) is taken once, in the pass that checks the whole
// file as it is opened. The rows are then read as they are asked for, whole rows of at most
// blockBytes (at least one row) at a time, as the uncompressed rows are, and unpacked from there.
class TgaRunLengthRowReader final : public RowSource {
 public:
  TgaRunLengthRowReader(std::unique_ptr<ImageInput> input, const TgaHeader& header,
                        const TgaReadPlan& plan, const ColourMap& map,
                        std::vector<RowStart> rowStarts, size_t blockBytes)
      : RowSource(header.width, header.height, plan.layout),
        input_(std::move(input)),
        header_(header),
        rowHeader_(oneRowOf(header)),
        plan_(plan),
        colourMap_(map),
        rowStarts_(std::move(rowStarts)),
        blockBytes_(std::max(std::min(blockBytes, offset(rowStarts_.size() - 1) - offset(0)),
                             longestRow())),
        block_(blockBytes_),
        wideRow_(plan.fileRowBytes > plan.bufferRowBytes ? plan.fileRowBytes : 0) {}

  Status readRow(uint8_t* row) override {
    const auto pictureRows = static_cast<size_t>(height());
    const auto picture = static_cast<size_t>(nextRow_);
    const size_t stored = header_.bottomUp ? pictureRows - 1 - picture : picture;
    if (stored < blockFirst_ || stored >= blockEnd_) {
      if (Status status = readBlock(stored); !status.ok()) return status;
    }
    const size_t start = offset(stored) - offset(blockFirst_);
    uint8_t* target = wideRow_.empty() ? row : wideRow_.data();
    RunLengthState packet = rowStarts_[stored].packet;
    if (!unpackRunLengthBytes(block_.data() + start, offset(stored + 1) - offset(stored), target,
                              header_.width, header_.bytesPerPixel, packet)) {
      return tgaRefusal(plan_.role, plan_.name, tga::kShortPixels);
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
  size_t offset(size_t stored) const { return rowStarts_[stored].offset; }

  size_t longestRow() const {
    size_t longest = 0;
    for (size_t r = 0; r + 1 < rowStarts_.size(); ++r) {
      longest = std::max(longest, offset(r + 1) - offset(r));
    }
    return longest;
  }

  // Reads the stored rows that lie together in the file with `stored` and come next in picture
  // order: from it on for a top-down file, from it back for a bottom-up one, as many as fit.
  Status readBlock(size_t stored) {
    size_t first = stored;
    size_t end = stored + 1;
    const size_t rows = rowStarts_.size() - 1;
    if (header_.bottomUp) {
      while (first > 0 && offset(end) - offset(first - 1) <= blockBytes_) --first;
    } else {
      while (end < rows && offset(end + 1) - offset(first) <= blockBytes_) ++end;
    }
    if (!readFileAt(input_->file, offset(first), offset(end) - offset(first), block_.data())) {
      return tgaRefusal(plan_.role, plan_.name, tga::kShortPixels);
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
  std::vector<RowStart> rowStarts_;  // where each stored row starts, and the end of the last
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
                         std::vector<RowStart>& starts) {
  std::vector<uint8_t> scratch(plan.fileRowBytes);
  const auto rows = static_cast<size_t>(header.height);
  starts.resize(rows + 1);
  RunLengthState packet;
  for (size_t r = 0; r <= rows; ++r) {
    const long offset = std::ftell(file);
    if (offset < 0) return tgaRefusal(plan.role, plan.name, tga::kShortPixels);
    starts[r] = {static_cast<size_t>(offset), packet};
    if (r == rows) break;
    if (!unpackRunLengthRow(file, scratch.data(), header.width, header.bytesPerPixel, packet)) {
      return tgaRefusal(plan.role, plan.name, tga::kShortPixels);
    }
  }
  if (packet.pending != 0) return tgaRefusal(plan.role, plan.name, tga::kPacketPastPicture);
  return Status();
}

}  // namespace

Status openTgaRowReader(std::unique_ptr<RowSource>& source, std::unique_ptr<ImageInput> input,
                        ImageRole role, size_t blockBytes, const DecodeLimits& limits) {
  std::FILE* file = input->file.stream();
  TgaHeader header;
  TgaReadPlan plan;
  if (Status status = checkTgaFile(file, header, plan, role, input->name); !status.ok()) {
    return status;
  }
  const auto height = static_cast<size_t>(header.height);
  // Whole rows; a row of more than a block is a block of its own.
  const size_t rowsPerBlock =
      std::min(height, std::max<size_t>(1, blockBytes / std::max<size_t>(plan.fileRowBytes, 1)));
  // What the reader holds: a block of rows, and for run-length rows where each row starts.
  const size_t heldBytes =
      rowsPerBlock * plan.fileRowBytes + (header.runLength ? (height + 1) * sizeof(RowStart) : 0);
  if (heldBytes > limits.maxBytes) return noMemoryToRead();
  ColourMap colourMap{};
  if (plan.colourMapBytes > 0 &&
      std::fread(colourMap.data(), 1, plan.colourMapBytes, file) != plan.colourMapBytes) {
    return tgaRefusal(role, input->name, tga::kShortColourMap);
  }
  try {
    if (header.runLength) {
      std::vector<RowStart> rowStarts;
      if (Status status = findRunLengthRows(file, header, plan, rowStarts); !status.ok()) {
        return status;
      }
      source = std::make_unique<TgaRunLengthRowReader>(std::move(input), header, plan, colourMap,
                                                       std::move(rowStarts), blockBytes);
      return Status();
    }
    source =
        std::make_unique<TgaRowReader>(std::move(input), header, plan, colourMap, rowsPerBlock);
  } catch (const std::bad_alloc&) {
    return noMemoryToRead();
  }
  return Status();
}
