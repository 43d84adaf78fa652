#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "image/image.h"
#include "support/status.h"

// Whether `bytes` (the first `size` bytes of a file) begin with OpenEXR's magic number.
bool hasExrSignature(const uint8_t* bytes, size_t size);

struct ExrReadState;

// An OpenEXR file read through the library's C core, row by row from the top of the data window
// whatever the file's line order: openExrReader, then readExrFloatRow once per row, then
// finishExrReader. Only the first part is read, at its full resolution, and from it one value a
// pixel, as a float:
//   - its Z channel (a distance from the camera), else Y (luminance), else the mean of R, G and
//     B, worked out in double precision so that equal components give their value exactly;
//   - a bare name ("Z") before one in a layer ("depth.Z", the first in the file's alphabetical
//     order), so that a multi-layer render gives its depth pass;
//   - half and unsigned integer channels are converted to float; NaN and infinities are given
//     as the file holds them: the depth stage decides what they mean.
// Scanline and tiled parts are read with every compression the library knows; deep data and a
// chosen channel that is subsampled are refused. The role does not change the values.
struct ExrReader {
  ExrReader();
  ~ExrReader();
  ExrReader(const ExrReader&) = delete;
  ExrReader& operator=(const ExrReader&) = delete;

  int32_t width = 0;   // pixels per row of the data window, 1 to 65535
  int32_t height = 0;  // rows of the data window, 1 to 65535
  // No rows of bytes are read: the floats are mapped onto 16-bit grey by the depth stage.
  PixelLayout layout = PixelLayout::kGrey16;
  int32_t rowBytes = 0;                 // width * 2, the size of a row once mapped
  size_t bufferBytes = 0;               // the decoded block and the library's chunk buffers
  bool floatSamples = true;             // always: rows come from readExrFloatRow
  std::unique_ptr<ExrReadState> state;  // the library's context and a block of decoded rows
};

// Reads and checks the header of the first part from `file`, positioned at the start of the
// OpenEXR data: a data window wider or taller than 65535, a file too short for the chunks the
// header announces, a picture whose floats and decoding buffers are above the file's budget
// (fileMemoryBudget), or one whose decoding buffers exceed maxBytes (Status::noMemory) is refused
// here, before any memory is taken for pixels. The file must be
// able to seek: chunks are read where the file's offset table says.
Status openExrReader(ExrReader& reader, std::FILE* file, ImageRole role, size_t maxBytes);

// Always false: a block of rows (a chunk of scanlines, or a row of tiles) is decoded at a time.
bool exrReaderHoldsPicture(const ExrReader& reader);

// Gives the next row in `row`: `width` floats. After a failure the reader is of no further use.
// REQUIRES: an open reader with rows left, row holds width floats.
Status readExrFloatRow(ExrReader& reader, float* row);

// Lets go of the library's context. Chunks are read by offset, so nothing after the last row is
// left to check. REQUIRES: every row has been read.
Status finishExrReader(ExrReader& reader);
