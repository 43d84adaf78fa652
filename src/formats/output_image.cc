#include "formats/output_image.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

#include "formats/tga/tga_format.h"
#include "formats/tga/tga_writer.h"
#include "image/image.h"

namespace {

void printWriteError(const OutputImage& image) {
  std::fprintf(stderr, "ERROR: Can't write to output file '%s'.\n", image.fileName.c_str());
}

// A write of the picture failed: the picture can't be whole, so no part of it takes the name.
// Rows are written while the progress bar is open on standard output: that line is ended first,
// so that the error stands on a line of its own on a terminal.
void reportRowWriteError(OutputImage& image) {
  image.png.state.reset();
  image.file.discard();
  image.writeFailed = true;
  std::fputs("\n", stdout);
  printWriteError(image);
}

// Starts the PNG compressor on the open file; 0 or 1 as createOutputImage.
int startPngOutput(OutputImage& image) {
  std::string error;
  try {
    image.whiteRow.assign(static_cast<size_t>(image.rowBytes), 0xFF);
  } catch (const std::bad_alloc&) {
    return 1;
  }
  return startPngFile(image.png, image.file.stream(), image.width, image.height, image.trueColour,
                      error);
}

// Bytes the current block takes before it ends at a multiple of kOutputBlockBytes.
size_t blockCapacity(const OutputImage& image) {
  const auto intoBlock = static_cast<size_t>(image.blockStart % kOutputBlockBytes);
  return std::min(kOutputBlockBytes - intoBlock, image.block.size());
}

// One write of the block's bytes. The stream is unbuffered, so this is one call of the system's
// write (more only when it writes less than asked).
bool writeBlock(OutputImage& image) {
  if (image.blockUsed == 0) return true;
  if (std::fwrite(image.block.data(), 1, image.blockUsed, image.file.stream()) != image.blockUsed) {
    return false;
  }
  image.blockStart += image.blockUsed;
  image.blockUsed = 0;
  return true;
}

// Appends a TGA row to the block, writing the block each time it is full.
bool appendTgaRow(OutputImage& image, const uint8_t* row) {
  size_t count = static_cast<size_t>(image.rowBytes);
  if (image.block.empty()) {
    // A record whose file was set up by hand, without createOutputImage: written straight on.
    return std::fwrite(row, 1, count, image.file.stream()) == count;
  }
  while (count > 0) {
    const size_t take = std::min(count, blockCapacity(image) - image.blockUsed);
    std::memcpy(image.block.data() + image.blockUsed, row, take);
    image.blockUsed += take;
    row += take;
    count -= take;
    if (image.blockUsed == blockCapacity(image) && !writeBlock(image)) return false;
  }
  return true;
}

}  // namespace

OutputFormat outputFormatForName(const std::string& name) {
  static const std::string kPngExtension = ".png";
  if (name.size() < kPngExtension.size()) return OutputFormat::kTga;
  const size_t start = name.size() - kPngExtension.size();
  for (size_t i = 0; i < kPngExtension.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(name[start + i])) != kPngExtension[i]) {
      return OutputFormat::kTga;
    }
  }
  return OutputFormat::kPng;
}

int createOutputImage(OutputImage& image, const std::string& name, int descriptor) {
  image.fileName = name;
  // Standard output has no name to ask for a format.
  image.format = descriptor >= 0 ? OutputFormat::kTga : outputFormatForName(name);
  image.rowsWritten = 0;
  image.writeFailed = false;
  // The header holds width and height in 16 bits: a larger (or empty) picture can't be stored.
  if (!tgaSizeFits(image.width, image.height)) {
    std::fprintf(stderr,
                 "ERROR: Can't write output file '%s': %ld x %ld pixels don't fit a TARGA image "
                 "(at most %ld x %ld).\n",
                 name.c_str(), static_cast<long>(image.width), static_cast<long>(image.height),
                 static_cast<long>(kMaxImageDimension), static_cast<long>(kMaxImageDimension));
    return 1;
  }
  image.rowBytes = image.width * (image.trueColour ? 3 : 1);
  // A block, or for a TGA the whole picture when that is smaller.
  const uint64_t pictureBytes =
      static_cast<uint64_t>(image.rowBytes) * static_cast<uint64_t>(image.height);
  const uint64_t blockBytes = image.format == OutputFormat::kTga
                                  ? std::min<uint64_t>(pictureBytes, kOutputBlockBytes)
                                  : kOutputBlockBytes;
  try {
    image.block.assign(static_cast<size_t>(blockBytes), 0);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "ERROR: Not enough memory. Use a smaller input image.\n");
    return 1;
  }
  const int opened = descriptor >= 0 ? image.file.adopt(descriptor) : image.file.open(name);
  if (opened != 0) {
    std::fprintf(stderr, "ERROR: Can't write output file '%s'.\n", name.c_str());
    return 1;
  }
  // A TGA's blocks are its buffering: stdio's own buffer would only split them. A PNG's
  // compressor writes a few KiB at a time, gathered in the block.
  if (image.format == OutputFormat::kTga) {
    std::setvbuf(image.file.stream(), nullptr, _IONBF, 0);
  } else {
    std::setvbuf(image.file.stream(), reinterpret_cast<char*>(image.block.data()), _IOFBF,
                 image.block.size());
  }
  const bool started =
      image.format == OutputFormat::kTga
          ? writeTgaHeader(image.file.stream(), image.trueColour, image.width, image.height)
          : startPngOutput(image) == 0;
  if (!started) {
    std::fprintf(stderr, "ERROR: Can't write output file '%s'.\n", name.c_str());
    image.png.state.reset();
    image.file.discard();
    return 1;
  }
  image.blockStart = tga::kHeaderSize;
  image.blockUsed = 0;
  return 0;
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

int writePackedRow(OutputImage& image, const uint8_t* row) {
  if (image.writeFailed) return 1;
  if (image.file.stream() == nullptr) return 0;
  bool written = true;
  if (image.format == OutputFormat::kTga) {
    written = appendTgaRow(image, row);
  } else if (image.rowsWritten < image.height) {
    // A PNG holds exactly the rows its header announces.
    std::string error;
    written = writePngRow(image.png, row, error) == 0;
  }
  if (!written) {
    reportRowWriteError(image);
    return 1;
  }
  ++image.rowsWritten;
  return 0;
}

int writeOutputRow(OutputImage& image, uint8_t* window, int32_t copies) {
  if (!image.writeFailed && image.file.stream() == nullptr) return 0;
  if (!image.trueColour) packGreyRow(window, static_cast<size_t>(image.width), window);
  for (int32_t copy = 0; copy < copies; ++copy) {
    if (writePackedRow(image, window) != 0) return 1;
  }
  return 0;
}

int flushOutputImage(OutputImage& image) {
  if (image.writeFailed) return 1;
  if (image.file.stream() == nullptr) return 0;
  if (image.format == OutputFormat::kTga && !writeBlock(image)) {
    reportRowWriteError(image);
    return 1;
  }
  return 0;
}

void abandonOutputImage(OutputImage& image) {
  image.png.state.reset();
  image.file.discard();
  image.block = std::vector<uint8_t>();
}

int closeOutputImage(OutputImage& image) {
  // A failed write has been reported, and the file discarded with it.
  if (image.writeFailed) return 1;
  if (image.file.stream() == nullptr) return 0;
  bool stored = true;
  if (image.format == OutputFormat::kPng) {
    std::string error;
    for (; stored && image.rowsWritten < image.height; ++image.rowsWritten) {
      stored = writePngRow(image.png, image.whiteRow.data(), error) == 0;
    }
    stored = stored && finishPngFile(image.png, error) == 0;
    image.png.state.reset();
  } else {
    stored = writeBlock(image);
  }
  if (!stored) image.file.discard();
  // The PNG's stdio buffer is the block: the file is closed (by commit or discard) before the
  // block goes.
  const bool committed = stored && image.file.commit() == 0;
  image.block = std::vector<uint8_t>();
  if (!committed) {
    image.writeFailed = true;
    printWriteError(image);
    return 1;
  }
  return 0;
}
