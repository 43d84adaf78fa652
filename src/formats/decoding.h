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
  size_t maxBytes = memoryAvailable();  // memory for the decoded picture and the decoder's buffers
};

// A library decoder's refusal of the file `name` read in `role`: "Can't read <format> <role>
// '<name>': <detail>." `format` names the kind of file ("PNG", "JPEG"); `detail` says what is
// wrong with it, without a closing period.
Status decoderRefusal(const char* format, ImageRole role, const std::string& name,
                      const std::string& detail);

// The bytes from the file's position to its end, or 0 when they can't be found. The position is
// kept either way.
size_t bytesLeftInFile(std::FILE* file);

// The calls of a library decoder's row reader.
template <typename Reader>
struct DecoderCalls {
  Status (*open)(Reader&, std::FILE*, ImageRole, const std::string&, const DecodeLimits&);
  Status (*readRow)(Reader&, uint8_t*);
  Status (*finish)(Reader&);
  bool (*holdsPicture)(const Reader&);  // the reader decodes the whole picture before its rows
};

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
// The pixel memory is reserved up front and filled row by row, so that a file cut short costs
// only the rows it really holds. On failure `image` is left as it was.
template <typename Reader, typename ReadRow, typename Finish>
Status readAllRows(Reader& reader, Image& image, ReadRow readRow, Finish finish) {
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
