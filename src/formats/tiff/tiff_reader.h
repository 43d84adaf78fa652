#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "image/image.h"
#include "support/status.h"

// Whether `bytes` (the first `size` bytes of a file) begin as a TIFF file does: "II*\0" or
// "MM\0*", or "II+\0" or "MM\0+" for BigTIFF.
bool hasTiffSignature(const uint8_t* bytes, size_t size);

struct TiffReadState;

// A TIFF file read row by row through libtiff: openTiffReader, then readTiffRow (or, for float
// samples, readTiffFloatRow) once per row from the top, then finishTiffReader. Only the first
// directory is read. Strips and tiles, contiguous and separate planes, and every compression
// that libtiff decodes are read:
//   - grey (min-is-black or min-is-white) of 1, 2, 4, 8 or 16 bits, RGB of 8 or 16 bits, and
//     palettes of up to 8 bits; samples of fewer than 8 bits are widened to 8 (v * 255 /
//     (2^n - 1));
//   - a height map of grey keeps its depth: up to 8 bits as kGrey8, 16 bits as kGrey16, low byte
//     first;
//   - every other picture, and every pattern image, becomes kBgr; 16-bit samples are scaled to 8
//     bits, rounded (v * 255 / 65535 to the nearest);
//   - one extra sample of alpha, associated (premultiplied) or not, is flattened as image/alpha.h
//     says; an extra sample of unspecified meaning is ignored;
//   - 32-bit float samples, grey or RGB, are given as floats by readTiffFloatRow: grey as stored,
//     RGB as the mean of its three samples, NaN and infinities as they are. They are read only as
//     a height map;
//   - other colour spaces (CMYK, YCbCr other than in JPEG, CIE L*a*b*) go through libtiff's RGBA
//     conversion, which holds the whole picture;
//   - the orientation tag is honoured: rows come top row first as the picture is meant to be seen,
//     and for the four orientations that turn the picture on its side, width and height are those
//     of the turned picture, which the reader holds whole.
// libtiff's errors become the reader's refusals; its warnings about the header are dropped, and a
// warning while pixels are decoded (data that a decoder had to make up) refuses the file. Nothing
// is printed.
struct TiffReader {
  TiffReader();
  ~TiffReader();
  TiffReader(const TiffReader&) = delete;
  TiffReader& operator=(const TiffReader&) = delete;

  int32_t width = 0;                       // pixels per row, 1 to 65535
  int32_t height = 0;                      // rows, 1 to 65535
  PixelLayout layout = PixelLayout::kBgr;  // of the rows readTiffRow gives; kGrey16 for floats,
                                           // the layout their mapped rows take
  int32_t rowBytes = 0;                    // width * bytesPerPixel(layout)
  bool floatSamples = false;               // rows come from readTiffFloatRow
  std::unique_ptr<TiffReadState> state;    // libtiff's structures and the rows being converted
};

// Reads and checks the header and first directory from `file`, positioned at the start of the
// TIFF data, before any pixel memory is taken: a picture wider or taller than 65535, or of no
// pixels, samples of a size or kind not read, more samples than its colours and one alpha, a
// strip or tile that lies past the end of the file, and float samples in any role but kHeight are
// refused with the reason; a picture whose decoded size with the reader's buffers is above
// `maxBytes` with Status::noMemory("not enough memory to read image."). Refusals say what is wrong
// in lower case, without the file's name or a closing period. The caller keeps the file open
// until the reader is done.
Status openTiffReader(TiffReader& reader, std::FILE* file, ImageRole role, size_t maxBytes);

// True when the open reader decodes the whole picture before its first row: the orientations that
// turn the picture on its side, and the colour spaces that go through libtiff's RGBA conversion.
bool tiffReaderHoldsPicture(const TiffReader& reader);

// Decodes the next row into `row`; after a failure the reader is of no further use.
// REQUIRES: an open reader with rows left and !floatSamples; row holds rowBytes bytes.
Status readTiffRow(TiffReader& reader, uint8_t* row);

// Decodes the next row of float samples into `row`: `width` floats.
// REQUIRES: an open reader with rows left and floatSamples.
Status readTiffFloatRow(TiffReader& reader, float* row);

// Ends the reading and lets go of the pixel buffers. A TIFF file holds nothing after its pixels
// that needs checking: later directories are not read. REQUIRES: every row has been read.
Status finishTiffReader(TiffReader& reader);

// Reads a whole TIFF file of integer samples into `image`; float samples are refused. On failure
// `image` is left as it was.
Status readTiffImage(Image& image, std::FILE* file, ImageRole role, size_t maxBytes);
