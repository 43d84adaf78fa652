#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "image/image.h"
#include "support/input_file.h"
#include "support/status.h"

// An input picture from its opening to its reading. Its header may be read first, so that a run
// is refused before any pixel memory is taken, and the pixels later from the same open input:
// standard input can be read only once.
struct ImageInput {
  InputFile file;
  std::string name;  // as given, for messages
};

// Opens `name` for reading: "-" is standard input; it, pipes, FIFOs and other inputs that cannot
// seek are read to their end into memory. Fails with "Can't open input file '<name>'." (a
// directory cannot be opened either), or as noMemoryToRead() when such an input does not fit.
Status openImageFile(ImageInput& input, const std::string& name);

// Reads only what the header of the opened input says: width, height, layout and rowBytes, with
// no pixels and no pixel memory taken. A file that its reader refuses from what the header (and,
// for TGA, the file's length) shows is refused with the status readImagePixels would give it.
Status readImageHeader(ImageInput& input, Image& image, ImageRole role);

// Reads the whole picture of the opened input into the record, PNG, JPEG or TGA as its first
// bytes say (a PNG signature, a JPEG start-of-image marker, or else TGA), with the pixels top row
// first; a refused file leaves the record without pixels, and a refused PNG or JPEG is named with
// its role. A height image keeps its grey as stored; a pattern image is always expanded to
// blue-green-red.
Status readImagePixels(ImageInput& input, Image& image, ImageRole role);

// openImageFile and readImagePixels in one; the input is closed again in every case.
Status readImageFile(Image& image, const std::string& name, ImageRole role);

// The formats a picture file may be in.
enum class PictureFormat : uint8_t { kTga, kPng, kJpeg };

// The format of an open picture file, as its first bytes say: a PNG signature, a JPEG
// start-of-image marker, or else TGA. Leaves the file at its start.
PictureFormat pictureFormatOf(std::FILE* file);

// Decodes the whole picture of `file`, at its start, with the reader of `format` (`name` names
// the file in the refusals of PNG and JPEG).
Status decodePictureFile(std::FILE* file, PictureFormat format, Image& image, ImageRole role,
                         const std::string& name);
