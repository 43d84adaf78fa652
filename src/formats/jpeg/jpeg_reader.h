#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "formats/decoding.h"
#include "image/image.h"
#include "support/status.h"

// Whether `bytes` begin with a JPEG start-of-image marker and the start of the next marker
// (FF D8 FF). A TGA file beginning so has image type 255 and was never readable as TGA.
bool hasJpegSignature(const uint8_t* bytes, size_t size);

// More scans than this in a progressive file are refused: real files have about ten, and each
// scan costs a pass over the whole coefficient buffer.
constexpr int kMaxJpegScans = 500;

struct JpegReadState;

// A JPEG file read row by row, baseline or progressive: openJpegReader, readJpegRow once per
// row from the top, then finishJpegReader. A grey file read as a height map gives kGrey8; every
// other picture, and every pattern image, gives kBgr as libjpeg converts it (accurate integer
// DCT, smooth upsampling: what other decoders built on libjpeg give by default). CMYK and YCCK
// files are refused. Anything that libjpeg would only warn about (data cut short, corrupt
// entropy data, extraneous bytes) is refused too, as the picture would not be the file's.
struct JpegReader {
  JpegReader();
  ~JpegReader();
  JpegReader(const JpegReader&) = delete;
  JpegReader& operator=(const JpegReader&) = delete;

  int32_t width = 0;                       // pixels per row
  int32_t height = 0;                      // rows
  PixelLayout layout = PixelLayout::kBgr;  // of the rows readJpegRow gives
  int32_t rowBytes = 0;                    // width * bytesPerPixel(layout)
  std::unique_ptr<JpegReadState> state;    // libjpeg's structures
};

// Reads the markers up to the first scan from `file`, positioned at the start of the JPEG data,
// checks them and starts the decompression (which, for a progressive file, reads every scan).
// A picture that a file of its length can't hold, or whose decoded size and buffers are above
// limits.maxBytes, is refused before memory is taken for it. Every refusal of the reader names the
// file by `name`, as decoderRefusal says, or is noMemoryToRead().
Status openJpegReader(JpegReader& reader, std::FILE* file, ImageRole role, const std::string& name,
                      const DecodeLimits& limits = {});

// True when the open reader holds the coefficients of the whole picture: a progressive file, or
// one whose components come in separate scans. Only a baseline file of one interleaved scan is
// read a few rows at a time.
bool jpegReaderHoldsPicture(const JpegReader& reader);

// Decodes the next row into `row`. REQUIRES: an open reader with rows left, row holds rowBytes
// bytes.
Status readJpegRow(JpegReader& reader, uint8_t* row);

// Reads the rest of the file up to its end-of-image marker. REQUIRES: every row has been read.
Status finishJpegReader(JpegReader& reader);

// Reads a whole JPEG file into `image`. On failure `image` is left as it was.
Status readJpegImage(Image& image, std::FILE* file, ImageRole role, const std::string& name,
                     const DecodeLimits& limits = {});

// The calls of the reader, for its row of the format table (picture_formats.cc) and its row
// source.
extern const DecoderCalls<JpegReader> kJpegCalls;
