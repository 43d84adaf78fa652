#include "formats/output_image.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <new>

#include "formats/output_formats.h"
#include "image/image.h"
#include "support/memory_message.h"

namespace {

Status cantCreate(const std::string& name) {
  return Status::error("Can't write output file '" + name + "'.");
}

Status cantWrite(const OutputImage& image) {
  return Status::error("Can't write to output file '" + image.fileName + "'.");
}

// A write of the picture failed: the picture can't be whole, so no part of it takes the name,
// and nothing more is written.
Status failWriting(OutputImage& image) {
  image.writer->abandon();
  image.file.discard();
  image.failure = cantWrite(image);
  return image.failure;
}

bool sizeFits(int64_t width, int64_t height, const OutputFormat& format) {
  return width >= 1 && height >= 1 && width <= format.maxDimension && height <= format.maxDimension;
}

Status sizeRefused(const OutputImage& image, const OutputFormat& format) {
  const std::string most = std::to_string(format.maxDimension);
  return Status::error("Can't write output file '" + image.fileName +
                       "': " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                       " pixels don't fit " + format.imageName + " (at most " + most + " x " +
                       most + ").");
}

// The writer's bytes, gathered in the image's block and written to the file a block at a time.
// Blocks end at file offsets divisible by kOutputBlockBytes, or where a block smaller than that
// is full. The stream is unbuffered, so each block is one call of the system's write (more only
// when it writes less than asked).
class BlockSink final : public ByteSink {
 public:
  explicit BlockSink(OutputImage& image) : image_(image) {}

  bool put(const uint8_t* bytes, size_t count) override {
    while (count > 0) {
      if (image_.blockUsed == capacity() && !writeBlock()) return false;
      const size_t take = std::min(count, capacity() - image_.blockUsed);
      std::memcpy(image_.block.data() + image_.blockUsed, bytes, take);
      image_.blockUsed += take;
      bytes += take;
      count -= take;
    }
    return true;
  }

  bool writeFullBlock() override { return image_.blockUsed < capacity() || writeBlock(); }

  bool flush() override { return writeBlock() && std::fflush(image_.file.stream()) == 0; }

 private:
  // Bytes the current block takes before it ends.
  size_t capacity() const {
    const auto intoBlock = static_cast<size_t>(image_.blockStart % kOutputBlockBytes);
    return std::min(kOutputBlockBytes - intoBlock, image_.block.size());
  }

  bool writeBlock() {
    if (image_.blockUsed == 0) return true;
    if (std::fwrite(image_.block.data(), 1, image_.blockUsed, image_.file.stream()) !=
        image_.blockUsed) {
      return false;
    }
    image_.blockStart += image_.blockUsed;
    image_.blockUsed = 0;
    return true;
  }

  OutputImage& image_;
};

OutputShape shapeOf(const OutputImage& image) {
  return OutputShape{image.width, image.height, image.trueColour};
}

// Starts the writer on the open file.
Status startWriter(OutputImage& image) {
  if (image.writer->needsEveryRow()) {
    try {
      image.whiteRow.assign(static_cast<size_t>(image.rowBytes), 0xFF);
    } catch (const std::bad_alloc&) {
      return bytesRefused();
    }
  }
  BlockSink sink(image);
  return image.writer->start(shapeOf(image), sink);
}

}  // namespace

Status createOutputImage(OutputImage& image, const std::string& name, int descriptor,
                         const OutputFormat* chosen) {
  image.fileName = name;
  // Standard output has no name to ask for a format.
  const OutputFormat& format = chosen != nullptr ? *chosen
                               : descriptor >= 0 ? defaultOutputFormat()
                                                 : outputFormatForName(name);
  image.writer = format.makeWriter();
  image.rowsWritten = 0;
  image.failure = Status();
  image.blockStart = 0;
  image.blockUsed = 0;
  // The TGA header holds width and height in 16 bits, and every format keeps to that bound or its
  // own smaller one: a larger (or empty) picture can't be stored.
  if (!sizeFits(image.width, image.height, format)) return sizeRefused(image, format);
  const OutputShape shape = shapeOf(image);
  image.rowBytes = packedRowBytes(shape);
  // A block, or the rows of a format that stores them as they come, when those are fewer.
  const uint64_t rowBytes = image.writer->storedRowBytes(shape);
  const uint64_t blockBytes =
      rowBytes > 0 ? std::min<uint64_t>(rowBytes, kOutputBlockBytes) : kOutputBlockBytes;
  try {
    image.block.assign(static_cast<size_t>(blockBytes), 0);
  } catch (const std::bad_alloc&) {
    return Status::error(kNoMemoryMessage);
  }
  const int opened = descriptor >= 0 ? image.file.adopt(descriptor) : image.file.open(name);
  if (opened != 0) return cantCreate(name);
  // The blocks are the buffering: stdio's own buffer would only split them.
  std::setvbuf(image.file.stream(), nullptr, _IONBF, 0);
  if (const Status started = startWriter(image); !started.ok()) {
    image.writer->abandon();
    image.file.discard();
    // A file that takes no bytes says nothing more; a picture its format can't hold says why.
    if (started.message() == kBytesRefused) return cantCreate(name);
    return Status::error("Can't write output file '" + name + "': " + started.message() + ".");
  }
  return Status();
}

void packGreyRow(const uint8_t* bgr, size_t width, uint8_t* grey) {
  // Byte k is filled from byte 3k >= k, so working from the left never overwrites a byte that is
  // still to be read, also in place: the 8 bytes from k on are stored after their 24 source bytes
  // are loaded, and the next source bytes begin at 3k + 24.
  size_t k = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Eight pixels as three 64-bit words; the blue bytes sit at byte 0, 3, 6 of the first, 1, 4,
    // 7 of the second and 2, 5 of the third. Byte gathers with a stride of 3 find no instruction
    // on plain x86-64, while this loop compilers vectorise on two words at a time.
    for (; k + 8 <= width; k += 8) {
      uint64_t w0;
      uint64_t w1;
      uint64_t w2;
      std::memcpy(&w0, bgr + 3 * k, 8);
      std::memcpy(&w1, bgr + 3 * k + 8, 8);
      std::memcpy(&w2, bgr + 3 * k + 16, 8);
      const uint64_t packed = (w0 & 0xFFu) | ((w0 >> 16) & 0xFF00u) | ((w0 >> 32) & 0xFF0000u) |
                              ((w1 << 16) & 0xFF000000u) | (w1 & 0xFF00000000u) |
                              ((w1 >> 16) & 0xFF0000000000u) | ((w2 << 32) & 0xFF000000000000u) |
                              ((w2 << 16) & 0xFF00000000000000u);
      std::memcpy(grey + k, &packed, 8);
    }
  }
  for (; k < width; ++k) grey[k] = bgr[3 * k];
}

Status writePackedRow(OutputImage& image, const uint8_t* row) {
  if (!image.failure.ok()) return image.failure;
  if (image.file.stream() == nullptr) return Status();
  // A format that needs every row holds exactly the rows its header announces.
  if (!image.writer->needsEveryRow() || image.rowsWritten < image.height) {
    BlockSink sink(image);
    if (!image.writer->writeRow(row, sink).ok()) return failWriting(image);
  }
  ++image.rowsWritten;
  return Status();
}

Status writeOutputRow(OutputImage& image, uint8_t* window, int32_t copies) {
  if (!image.failure.ok()) return image.failure;
  if (image.file.stream() == nullptr) return Status();
  if (!image.trueColour) packGreyRow(window, static_cast<size_t>(image.width), window);
  for (int32_t copy = 0; copy < copies; ++copy) {
    if (Status status = writePackedRow(image, window); !status.ok()) return status;
  }
  return Status();
}

Status flushOutputImage(OutputImage& image) {
  if (!image.failure.ok()) return image.failure;
  if (image.file.stream() == nullptr) return Status();
  BlockSink sink(image);
  if (!image.writer->flushRows(sink).ok()) return failWriting(image);
  return Status();
}

void abandonOutputImage(OutputImage& image) {
  if (image.writer != nullptr) image.writer->abandon();
  image.file.discard();
  image.block = std::vector<uint8_t>();
}

Status closeOutputImage(OutputImage& image) {
  // A failed write has discarded the file already.
  if (!image.failure.ok()) return image.failure;
  if (image.file.stream() == nullptr) return Status();
  BlockSink sink(image);
  bool stored = true;
  if (image.writer->needsEveryRow()) {
    for (; stored && image.rowsWritten < image.height; ++image.rowsWritten) {
      stored = image.writer->writeRow(image.whiteRow.data(), sink).ok();
    }
  }
  stored = stored && image.writer->finish(sink).ok();
  Status status;
  if (!stored) {
    status = failWriting(image);
  } else if (image.file.commit() != 0) {
    // The file is gone with the failed commit.
    image.failure = cantWrite(image);
    status = image.failure;
  }
  image.block = std::vector<uint8_t>();
  return status;
}
