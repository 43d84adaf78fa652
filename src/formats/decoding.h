#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "image/image.h"
#include "support/memory_limit.h"
#include "support/status.h"

// What the picture readers share: how they refuse a picture that memory can't hold, the bounds a
// library decoder works within, how its refusals read, and the reading of every row of a row
// reader into a picture.

// The refusal of a picture that does not fit the memory this process can get, or that holds no
// pixel at all: "not enough memory to read image.", told where the reading's progress text
// stands.
Status noMemoryToRead();

// The bounds a decoder works within.
struct DecodeLimits {
  // The memory a read may hold at once: the pixels it keeps and the decoder's buffers. A row
  // source counts only the rows and buffers it holds, not the picture it hands out row by row.
  size_t maxBytes = memoryAvailable();
};

// What a file may make its reading take, however it is read: the decoded picture and the
// decoder's buffers together may take kFileBudgetBaseBytes plus kFileBudgetBytesPerByte for each
// byte of the file. A few bytes that claim a huge picture (an arithmetic-coded JPEG can describe
// 30000 x 30000 flat pixels in 120 bytes) are thus refused before any memory is taken for them,
// while real files pass: deflate expands its data at most 1032 times, baseline JPEG a few hundred
// times. With the run's own rows (under 16 MiB) a run takes at most 64 MiB plus 2000 bytes for
// each byte of an input file.
constexpr size_t kFileBudgetBaseBytes = size_t{48} << 20;
constexpr size_t kFileBudgetBytesPerByte = 2000;

// The budget of a file of `fileBytes` bytes, as above; it saturates rather than overflow.
size_t fileMemoryBudget(size_t fileBytes);

// How the memory of a read compares with its bounds.
enum class ReadMemory : uint8_t {
  kFits,
  kAboveFileBudget,  // what the file claims is more than fileMemoryBudget allows its length
  kAboveLimit,       // what the read holds at once is more than the limits' maxBytes
};

// `claimedBytes` is everything the file makes its reading take (the whole decoded picture and the
// decoder's buffers), `heldBytes` what this read holds at once, `fileBytes` the file's length.
ReadMemory checkReadMemory(size_t claimedBytes, size_t heldBytes, size_t fileBytes,
                           const DecodeLimits& limits);

// The detail of the refusal of a file above its budget: "its 30000 x 30000 pixels would take
// 2575 MiB to decode, more than a file of 120 bytes may (48 MiB + 2000 bytes per byte of the
// file)".
std::string aboveFileBudget(uint32_t width, uint32_t height, size_t claimedBytes, size_t fileBytes);

// checkReadMemory as a reader whose refusals are their detail alone tells it: ok, an error of
// aboveFileBudget's detail, or noMemoryToRead().
Status readMemoryStatus(uint32_t width, uint32_t height, size_t claimedBytes, size_t heldBytes,
                        size_t fileBytes, const DecodeLimits& limits);

// The same as a library decoder tells it, its refusal named as decoderRefusal says.
Status decoderMemoryStatus(const char* format, ImageRole role, const std::string& name,
                           uint32_t width, uint32_t height, size_t claimedBytes, size_t heldBytes,
                           size_t fileBytes, const DecodeLimits& limits);

// Whether a whole picture of `pictureBytes` fits the limits beside `bufferBytes` of the decoder's
// buffers.
bool wholePictureFits(size_t pictureBytes, size_t bufferBytes, const DecodeLimits& limits);

// A library decoder's refusal of the file `name` read in `role`: "Can't read <format> <role>
// '<name>': <detail>." `format` names the kind of file ("PNG", "JPEG"); `detail` says what is
// wrong with it, without a closing period.
Status decoderRefusal(const char* format, ImageRole role, const std::string& name,
                      const std::string& detail);

// The bytes from the file's position to its end, or 0 when they can't be found. The position is
// kept either way.
size_t bytesLeftInFile(std::FILE* file);

// What a reader says of a picture wider or taller than kMaxImageDimension, without the file's
// name: "the picture is W x H pixels, more than 65535 in width or height".
std::string oversizeDetail(uint64_t width, uint64_t height);

// The calls of a library decoder's row reader.
template <typename Reader>
struct DecoderCalls {
  Status (*open)(Reader&, std::FILE*, ImageRole, const std::string&, const DecodeLimits&);
  Status (*readRow)(Reader&, uint8_t*);
  Status (*finish)(Reader&);
  bool (*holdsPicture)(const Reader&);  // the reader decodes the whole picture before its rows
};

// The picture of an open row reader (PngReader, JpegReader), whole, fits the limits beside the
// reader's own buffers (its bufferBytes).
template <typename Reader>
bool readerPictureFits(const Reader& reader, const DecodeLimits& limits) {
  return wholePictureFits(static_cast<size_t>(reader.rowBytes) * static_cast<size_t>(reader.height),
                          reader.bufferBytes, limits);
}

// What an open row reader (PngReader, JpegReader) knows from the header alone: width, height,
// layout and rowBytes, into `image`, which is left without pixels.
template <typename Reader>
void takeHeader(const Reader& reader, Image& image) {
  image.width = reader.width;
  image.height = reader.height;
  image.layout = reader.layout;
  image.rowBytes = reader.rowBytes;
  std::vector<uint8_t>().swap(image.pixels);
}

// Reads every row of an open row reader (PngReader, JpegReader) into `image`, then finishes it.
// A picture that does not fit the limits beside the reader's buffers is refused first, as
// noMemoryToRead(). The pixel memory is reserved up front and filled row by row, so that a file
// cut short costs only the rows it really holds. On failure `image` is left as it was.
template <typename Reader, typename ReadRow, typename Finish>
Status readAllRows(Reader& reader, Image& image, ReadRow readRow, Finish finish,
                   const DecodeLimits& limits) {
  if (!readerPictureFits(reader, limits)) return noMemoryToRead();
  const size_t rowBytes = static_cast<size_t>(reader.rowBytes);
  std::vector<uint8_t> pixels;
  try {
    pixels.reserve(rowBytes * static_cast<size_t>(reader.height));
  } catch (const std::bad_alloc&) {
    return noMemoryToRead();
  }
  for (int32_t r = 0; r < reader.height; ++r) {
    pixels.resize(pixels.size() + rowBytes);
    if (Status status = readRow(reader, pixels.data() + pixels.size() - rowBytes); !status.ok()) {
      return status;
    }
  }
  if (Status status = finish(reader); !status.ok()) return status;
  image.width = reader.width;
  image.height = reader.height;
  image.layout = reader.layout;
  image.rowBytes = reader.rowBytes;
  image.pixels = std::move(pixels);
  return Status();
}
