#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "image/image.h"
#include "support/status.h"

// Whether `bytes` begin as a PBM, PGM, PPM or PAM file does: "P1" to "P6" and whitespace or a
// comment, or "P7" and a line feed.
bool hasNetpbmSignature(const uint8_t* bytes, size_t size);

struct NetpbmReadState;

// A PBM, PGM, PPM or PAM file read row by row: openNetpbmReader, then readNetpbmRow once per row
// from the top, then finishNetpbmReader. Plain (P1, P2, P3) and raw (P4, P5, P6) files and PAM
// (P7) with the tuple types GRAYSCALE, GRAYSCALE_ALPHA, RGB, RGB_ALPHA, BLACKANDWHITE and
// BLACKANDWHITE_ALPHA (or none, which the depth then gives: 1 to 4 planes as the first four);
// maxval 1 to 65535, samples of two bytes, high byte first, above 255. Only the first picture of
// a stream of several is read, and the reader stops where it ends. The samples become rows as a
// PNG's do:
//   - a grey height map keeps its depth: kGrey8 for a maxval up to 255, else kGrey16 (low byte
//     first), scaled to the full 8 or 16 bits, rounded, when the maxval is not 255 or 65535;
//   - every other picture, and every pattern image, becomes kBgr, scaled to 8 bits, rounded;
//   - PBM's 1 is black, 0 white (for BLACKANDWHITE, as for grey, 0 is black);
//   - alpha is flattened as image/alpha.h says, in 16 bits for a kGrey16 map, else in 8.
// A sample above the maxval is refused, in plain and raw files alike.
struct NetpbmReader {
  NetpbmReader();
  ~NetpbmReader();
  NetpbmReader(const NetpbmReader&) = delete;
  NetpbmReader& operator=(const NetpbmReader&) = delete;

  int32_t width = 0;                       // pixels per row, 1 to 65535
  int32_t height = 0;                      // rows, 1 to 65535
  PixelLayout layout = PixelLayout::kBgr;  // of the rows readNetpbmRow gives
  int32_t rowBytes = 0;                    // width * bytesPerPixel(layout)
  bool floatSamples = false;               // always false: Netpbm samples are integers
  std::unique_ptr<NetpbmReadState> state;  // the format, the row buffers, the rows read
};

// Reads and checks the header from `file`, positioned at the start of the Netpbm data, before
// any pixel memory is taken: a width or height outside 1 to 65535, a maxval outside 1 to 65535,
// an unknown tuple type or one that does not match the depth, and a file that its length shows
// too short for the raster are refused, and a picture whose rows and buffers exceed maxBytes
// gives Status::noMemory.
Status openNetpbmReader(NetpbmReader& reader, std::FILE* file, ImageRole role, size_t maxBytes);

// False: the rows are read one at a time.
bool netpbmReaderHoldsPicture(const NetpbmReader& reader);

// Reads the next row into `row`. After a failure the reader is of no further use.
// REQUIRES: an open reader with rows left; row holds rowBytes bytes.
Status readNetpbmRow(NetpbmReader& reader, uint8_t* row);

// Checks that every row of the raster was read. Whatever follows the raster (another picture,
// say) is left unread and is no error.
Status finishNetpbmReader(NetpbmReader& reader);

// Reads a whole file into `image`. On failure `image` is left as it was.
Status readNetpbmImage(Image& image, std::FILE* file, ImageRole role, size_t maxBytes);
