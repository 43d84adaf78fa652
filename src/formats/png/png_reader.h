#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "formats/decoding.h"
#include "image/image.h"
#include "support/status.h"

// Whether `bytes` begin with the 8-byte PNG signature.
bool hasPngSignature(const uint8_t* bytes, size_t size);

struct PngReadState;

// A PNG file read row by row: openPngReader, then readPngRow once per row from the top, then
// finishPngReader, which reads the chunks after the pixels and checks what only the end can
// show. Every colour type, bit depth and interlace method is read, with tRNS; gamma, colour
// profiles and every other ancillary chunk are ignored, because a height map is data:
//   - grey of 1, 2 or 4 bits is widened to 8 (a value v of n bits becomes v * 255 / (2^n - 1));
//   - a height map of grey keeps its depth: 8 bits as kGrey8, 16 bits as kGrey16, low byte first;
//   - every other picture, and every pattern image, becomes kBgr; 16-bit samples are scaled to 8
//     bits, rounded (v * 255 / 65535 to the nearest);
//   - alpha, from an alpha channel or from tRNS, is flattened as image/alpha.h says.
struct PngReader {
  PngReader();
  ~PngReader();
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  int32_t width = 0;                       // pixels per row, 1 to 65535
  int32_t height = 0;                      // rows, 1 to 65535
  PixelLayout layout = PixelLayout::kBgr;  // of the rows readPngRow gives
  int32_t rowBytes = 0;                    // width * bytesPerPixel(layout)
  std::unique_ptr<PngReadState> state;     // libpng's structures and the rows being converted
};

// Reads the signature and every chunk up to the pixel data from `file`, positioned at the start
// of the PNG data, and checks them: a picture wider or taller than 65535, one that the file is
// too short to hold, or one whose decoded size is above limits.maxBytes is refused here, before
// any memory is taken for its pixels. Every refusal of the reader names the file by `name`, as
// decoderRefusal says, or is noMemoryToRead().
Status openPngReader(PngReader& reader, std::FILE* file, ImageRole role, const std::string& name,
                     const DecodeLimits& limits = {});

// True when the open reader decodes the whole picture before its first row: an interlaced file.
bool pngReaderHoldsPicture(const PngReader& reader);

// Decodes the next row into `row`; after a failure the reader is of no further use.
// REQUIRES: an open reader with rows left, row holds rowBytes bytes.
Status readPngRow(PngReader& reader, uint8_t* row);

// Reads the rest of the file up to its end chunk. REQUIRES: every row has been read.
Status finishPngReader(PngReader& reader);

// Reads a whole PNG file into `image`. On failure `image` is left as it was.
Status readPngImage(Image& image, std::FILE* file, ImageRole role, const std::string& name,
                    const DecodeLimits& limits = {});

// The calls of the reader, for its row of the format table (picture_formats.cc) and its row
// source.
extern const DecoderCalls<PngReader> kPngCalls;
