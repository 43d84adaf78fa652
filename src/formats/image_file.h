#pragma once

#include <string>

#include "formats/decoding.h"
#include "formats/float_heights.h"
#include "formats/image_input.h"
#include "image/image.h"
#include "support/status.h"

// Opening and reading a picture file in whichever format picture_formats.h finds it in.

// Opens `name` for reading: "-" is standard input; it, pipes, FIFOs and other inputs that cannot
// seek are read to their end into memory. Fails with "Can't open input file '<name>'." (a
// directory cannot be opened either), or as noMemoryToRead() when such an input does not fit.
Status openImageFile(ImageInput& input, const std::string& name);

// Reads only what the header of the opened input says: width, height, layout and rowBytes, with
// no pixels and no pixel memory taken. A file that its reader refuses from what the header (and,
// for TGA, the file's length) shows is refused with the status readImagePixels would give it.
Status readImageHeader(ImageInput& input, Image& image, ImageRole role,
                       const DecodeLimits& limits = {});

// Reads the whole picture of the opened input into the record, in the format its first bytes say
// (TGA when they say none), with the pixels top row first; a refused file leaves the record
// without pixels, and a refused PNG or JPEG is named with its role. A height image keeps its grey
// as stored; a pattern image is always expanded to blue-green-red. A decoder refuses a picture
// above `limits` for memory. A float depth map becomes a 16-bit grey height map as `floats` says
// (float_heights.h); float samples in any other role are refused.
Status readImagePixels(ImageInput& input, Image& image, ImageRole role,
                       const DecodeLimits& limits = {}, const FloatDepthOptions& floats = {});

// openImageFile and readImagePixels in one; the input is closed again in every case.
Status readImageFile(Image& image, const std::string& name, ImageRole role,
                     const DecodeLimits& limits = {});
