#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "image/image.h"
#include "support/memory_limit.h"

// Why a decoder refused a file. The decoders print nothing themselves: the caller knows the file
// name and the picture's role, and prints the message with them.
struct DecodeError {
  bool noMemory = false;  // the picture does not fit the memory this process can get
  std::string message;    // otherwise: what is wrong with the file, without a closing period
};

// The bounds a decoder works within.
struct DecodeLimits {
  size_t maxBytes = memoryAvailable();  // memory for the decoded picture and the decoder's buffers
};

// Fills `error` with `message` and returns 1.
int refuseFile(DecodeError& error, std::string message);

// Fills `error` for a picture that does not fit memory and returns 1.
int refuseForMemory(DecodeError& error);

// The bytes from the file's position to its end, or 0 when they can't be found. The position is
// kept either way.
size_t bytesLeftInFile(std::FILE* file);

// Reads every row of an open row reader (PngReader, JpegReader) into `image`, then finishes it.
// The pixel memory is reserved up front and filled row by row, so that a file cut short costs
// only the rows it really holds. On failure `image` is left as it was.
template <typename Reader, typename ReadRow, typename Finish>
int readAllRows(Reader& reader, Image& image, DecodeError& error, ReadRow readRow, Finish finish) {
  const size_t rowBytes = static_cast<size_t>(reader.rowBytes);
  std::vector<uint8_t> pixels;
  try {
    pixels.reserve(rowBytes * static_cast<size_t>(reader.height));
  } catch (const std::bad_alloc&) {
    return refuseForMemory(error);
  }
  for (int32_t r = 0; r < reader.height; ++r) {
    pixels.resize(pixels.size() + rowBytes);
    if (readRow(reader, pixels.data() + pixels.size() - rowBytes, error) != 0) return 1;
  }
  if (finish(reader, error) != 0) return 1;
  image.width = reader.width;
  image.height = reader.height;
  image.layout = reader.layout;
  image.rowBytes = reader.rowBytes;
  image.pixels = std::move(pixels);
  return 0;
}
