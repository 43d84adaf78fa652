#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "formats/decoding.h"
#include "formats/image_input.h"
#include "image/image.h"
#include "support/status.h"

// The fields of a TGA header as read, before any of them is checked.
struct TgaHeader {
  bool complete = false;        // all 18 header bytes were there
  int imageType = -1;           // -1 when the file ended before the type byte
  int idLength = 0;             // bytes of image ID after the header
  int colourMapType = 0;        // 0: no colour map in the file
  int colourMapFirst = 0;       // colour index of the first map entry
  int colourMapLength = 0;      // map entries in the file
  int colourMapEntryBytes = 0;  // bytes per map entry (bits / 8)
  int32_t width = 0;            // pixels per row
  int32_t height = 0;           // rows
  int bytesPerPixel = 0;        // pixel depth in bits / 8
  bool bottomUp = true;         // rows stored bottom row first
  bool runLength = false;       // types 9, 10 and 11: the pixels are run-length packets
  int alphaBits = 0;            // attribute bits per pixel that the descriptor announces
};

// Where the pixels go and how many bytes each step takes: the sizes in size_t, since 65535 rows of
// 3 x 65535 bytes do not fit 32 bits.
struct TgaReadPlan {
  PixelLayout layout = PixelLayout::kBgr;  // a grey height image as stored, all else colour
  size_t fileRowBytes = 0;                 // bytes of one row in the file
  size_t bufferRowBytes = 0;               // bytes of one row in memory
  size_t bufferBytes = 0;                  // the whole picture in memory
  size_t dataStart = 0;                    // file offset of the colour map (or the pixels)
  size_t colourMapBytes = 0;               // colour map bytes in the file, 0 without a map
  size_t minimumPixelBytes = 0;  // the fewest bytes of pixel data that can fill the picture
  bool flattenAlpha = false;     // 32-bit pixels whose alpha counts, flattened for `role`
  ImageRole role = ImageRole::kHeight;
};

// Header read: takes the first 18 bytes of `file`, however many of them there are.
TgaHeader readTgaHeader(std::FILE* file);

// Header check: the reason a header is refused, or an empty text when the reader can go on. The
// checks run in a fixed order and the first that fails names the problem.
std::string tgaHeaderProblem(const TgaHeader& header, ImageRole role);

// Layout planning: the memory layout and the sizes of a checked header.
TgaReadPlan planTgaRead(const TgaHeader& header, ImageRole role);

// The checks before any pixel is read: header read, header check, layout planning, and a file
// long enough for everything the header announces, so that a short file claiming 65535 x 65535
// pixels costs nothing. Leaves the file at plan.dataStart (the colour map, or the pixels). A
// picture of no pixels is refused as noMemoryToRead() says: there is nothing to hold.
Status checkTgaFile(std::FILE* file, TgaHeader& header, TgaReadPlan& plan, ImageRole role);

// Row reading: reads the colour map and then every row into image.pixels (bufferRowBytes apart,
// top row first), unpacking run-length packets and flattening 32-bit pixels to blue, green, red
// on the way. REQUIRES: the file is at plan.dataStart and image.pixels holds plan.bufferBytes
// bytes; colourMap holds plan.colourMapBytes bytes.
Status readTgaRows(std::FILE* file, const TgaHeader& header, const TgaReadPlan& plan,
                   uint8_t* colourMap, uint8_t* pixels);

// 32-bit flattening: turns one row of blue, green, red, alpha pixels, as the file stores them, into
// blue, green, red in place (pixel k moves from byte 4k to byte 3k): alpha that counts is
// flattened over the role's background, and alpha the descriptor does not announce is ignored.
void flattenTgaRow(const TgaHeader& header, const TgaReadPlan& plan, uint8_t* wideRow);

// Pixel expansion: widens the rows of a colour-mapped file, or of a grey pattern image, in place
// to 3 bytes per pixel (blue, green, red). Other layouts are left as read.
void expandTgaPixels(const TgaHeader& header, const TgaReadPlan& plan, const uint8_t* colourMap,
                     uint8_t* pixels);

// Reads the TGA data of `file`, positioned at its start, and checks it. On success the record
// holds width, height, layout, rowBytes and rowBytes * height bytes of pixels: a grey (type 3)
// height image as stored (layout kGrey8, kGrey16 or kGrey24), every other image as blue-green-red
// pixels (kBgr). On failure the record is left as it was. REQUIRES: `file` is open and seekable.
Status readTgaImage(std::FILE* file, Image& image, ImageRole role);

// The checks of readTgaImage without the pixels: on success the record holds width, height,
// layout and rowBytes as readTgaImage would set them, and no pixels; no pixel memory is taken.
// A file whose header or length readTgaImage refuses is refused with the same status.
// REQUIRES: as readTgaImage.
Status readTgaImageHeader(std::FILE* file, Image& image, ImageRole role);

// readTgaImage on a byte buffer, for the fuzzer and for tests.
Status readTgaBytes(Image& image, const uint8_t* data, size_t size, ImageRole role);

// The calls of the TGA row of the format table (picture_formats.h), from the input's stream at
// its start: readTgaImageHeader and readTgaImage. Its rows come from openTgaRowReader
// (tga_row_reader.h). The limits do not apply: a TGA file holds every byte of its pixels, so the
// memory a picture takes is bounded by the file's length.
Status readTgaPictureHeader(const ImageInput& input, Image& image, ImageRole role,
                            const DecodeLimits& limits);
Status readTgaPicture(const ImageInput& input, Image& image, ImageRole role,
                      const DecodeLimits& limits);
