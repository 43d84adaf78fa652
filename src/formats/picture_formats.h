#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>

#include "formats/decoding.h"
#include "formats/float_heights.h"
#include "formats/image_input.h"
#include "formats/row_source.h"
#include "image/image.h"
#include "support/status.h"

// The picture formats the program reads, one row each: how a file of the format is known, and
// how it is read. Everything that opens a picture (image_file, row_source) finds its format here
// and nowhere else; a format is a folder of its own under formats/ plus one row of this table.
struct PictureFormat {
  const char* name;  // "TGA", "PNG", "JPEG"

  // Whether a file that begins with `bytes` (its first kSignatureBytes bytes, or all of a shorter
  // file) is of this format. Null for the last row, which takes every file that no other row
  // claims: it refuses it as no picture the program reads.
  bool (*hasSignature)(const uint8_t* bytes, size_t size);

  // Reads what the header says (width, height, layout, rowBytes) into `image`, with no pixels
  // and no pixel memory taken. A file that readPicture would refuse for what the header shows is
  // refused with the same status. REQUIRES: the input's stream is at its start.
  Status (*readHeader)(const ImageInput& input, Image& image, ImageRole role,
                       const DecodeLimits& limits);

  // Reads the whole picture into `image`, top row first; on failure `image` keeps no pixels. A
  // format that takes memory beyond what the file holds refuses a picture above the limits. Float
  // samples become 16-bit grey heights as `floats` says.
  // REQUIRES: the input's stream is at its start.
  Status (*readPicture)(const ImageInput& input, Image& image, ImageRole role,
                        const DecodeLimits& limits, const FloatDepthOptions& floats);

  // Opens the picture to be read row by row, refused as readPicture refuses it, with whole rows of
  // at most blockBytes read at a time where the format reads rows from the file as they are asked
  // for. On success `source` owns the input. REQUIRES: the input's stream is at its start and is
  // a file that can be read again (a regular file).
  Status (*openRows)(std::unique_ptr<RowSource>& source, std::unique_ptr<ImageInput> input,
                     ImageRole role, size_t blockBytes, const DecodeLimits& limits,
                     const FloatDepthOptions& floats);
};

// How many first bytes of a file the signatures are shown: a whole TGA header.
constexpr size_t kSignatureBytes = 18;

// Every format, in the order their signatures are tried.
std::span<const PictureFormat> pictureFormats();

// The format of an open picture file, as its first bytes say. Leaves the file at its start.
const PictureFormat& pictureFormatOf(std::FILE* file);
