#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "image/image.h"
#include "support/status.h"

// Whether `bytes` begin as a PFM file does: "Pf" (grey) or "PF" (colour) and whitespace.
bool hasPfmSignature(const uint8_t* bytes, size_t size);

struct PfmReadState;

// A PFM file of 32-bit floats read row by row: openPfmReader, then readPfmFloatRow once per row
// from the top, then finishPfmReader. The header is "Pf" or "PF", the width, the height and a
// scale, whose sign gives the byte order of the floats (negative: little-endian) and whose size
// is ignored. The file stores its rows bottom row first; they are given top row first. The floats
// are given as the file holds them, NaN and infinities included; a colour file gives the mean of
// red, green and blue. Only the first picture of a stream of several is read.
struct PfmReader {
  PfmReader();
  ~PfmReader();
  PfmReader(const PfmReader&) = delete;
  PfmReader& operator=(const PfmReader&) = delete;

  int32_t width = 0;   // pixels per row, 1 to 65535
  int32_t height = 0;  // rows, 1 to 65535
  // The layout that the floats take once mapped to heights; the reader itself gives floats only.
  PixelLayout layout = PixelLayout::kGrey16;
  int32_t rowBytes = 0;                 // width * bytesPerPixel(layout)
  bool floatSamples = true;             // always: the rows come from readPfmFloatRow
  std::unique_ptr<PfmReadState> state;  // the byte order, the row buffer, the rows read
};

// Reads and checks the header from `file`, positioned at the start of the PFM data, before any
// pixel memory is taken: a width or height outside 1 to 65535, a scale that is not a number or is
// zero, and a file that its length shows too short for the raster are refused; a picture whose
// floats (width * height of them) and buffers exceed maxBytes gives Status::noMemory. `role` is
// not used: floats are heights or distances, whatever the role.
Status openPfmReader(PfmReader& reader, std::FILE* file, ImageRole role, size_t maxBytes);

// True when the reader holds the whole raster: the rows are stored bottom first, and a file that
// can't seek (a pipe) must be read whole before its top row. Any other file is read row by row.
bool pfmReaderHoldsPicture(const PfmReader& reader);

// Reads the next row, from the top, into `row`: `width` floats. After a failure the reader is of
// no further use. REQUIRES: an open reader with rows left.
Status readPfmFloatRow(PfmReader& reader, float* row);

// Checks that every row was read and leaves the file just after the raster; whatever follows it
// is left unread and is no error.
Status finishPfmReader(PfmReader& reader);
