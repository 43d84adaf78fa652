#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "image/image.h"
#include "support/status.h"

// Whether `bytes` (the first `size` bytes of a file) begin as a WebP file does: "RIFF", a size,
// then "WEBP".
bool hasWebpSignature(const uint8_t* bytes, size_t size);

struct WebpReadState;

// A WebP file, lossy or lossless, read through libwebp: openWebpReader, then readWebpRow once
// per row from the top, then finishWebpReader. libwebp decodes a picture at once, so the whole
// picture is decoded at the first row and the rows are handed out from it.
//   - Every picture becomes kBgr, in every role: a WebP has no grey kind of its own, so a grey
//     looking height map is colour, whose luminance the depth stage takes.
//   - Alpha is flattened over the role's background as image/alpha.h says.
//   - An animation gives its first frame, as the canvas shows it after that frame.
//   - Colour profiles and metadata chunks are ignored, and so are bytes after the RIFF data.
struct WebpReader {
  WebpReader();
  ~WebpReader();
  WebpReader(const WebpReader&) = delete;
  WebpReader& operator=(const WebpReader&) = delete;

  int32_t width = 0;                       // pixels per row, 1 to 65535
  int32_t height = 0;                      // rows, 1 to 65535
  PixelLayout layout = PixelLayout::kBgr;  // of the rows readWebpRow gives: always kBgr
  int32_t rowBytes = 0;                    // width * 3
  size_t bufferBytes = 0;                  // the file's bytes and the decoded picture, held
  bool floatSamples = false;               // never: WebP samples are 8 bits
  std::unique_ptr<WebpReadState> state;    // the file's bytes, then the decoded picture
};

// Reads the RIFF header from `file`, positioned at the start of the WebP data, then the rest of
// the RIFF data into memory, and checks the picture's header: a RIFF size beyond the file's end,
// a picture wider or taller than 65535, one whose rows, decoded picture and file together are
// above the file's budget (fileMemoryBudget), or one whose file and decoding buffers exceed
// maxBytes (Status::noMemory) is refused here, before any pixel memory is taken.
Status openWebpReader(WebpReader& reader, std::FILE* file, ImageRole role, size_t maxBytes);

// Always true: libwebp decodes the whole picture before its first row.
bool webpReaderHoldsPicture(const WebpReader& reader);

// Gives the next row in `row`, decoding the picture at the first row. After a failure the reader
// is of no further use. REQUIRES: an open reader with rows left, row holds rowBytes bytes.
Status readWebpRow(WebpReader& reader, uint8_t* row);

// Lets go of the decoded picture. The whole RIFF data was read and checked by libwebp before the
// first row, so nothing is left to check. REQUIRES: every row has been read.
Status finishWebpReader(WebpReader& reader);

// Reads a whole WebP file into `image`; one whose rows do not fit maxBytes beside the reader's
// buffers is refused as noMemory. On failure `image` is left as it was.
Status readWebpImage(Image& image, std::FILE* file, ImageRole role, size_t maxBytes);
