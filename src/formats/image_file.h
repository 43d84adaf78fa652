#pragma once

#include <string>

#include "formats/read_error.h"
#include "image/image.h"

// Reads a picture file into the record, PNG, JPEG or TGA as its first bytes say (a PNG signature,
// a JPEG start-of-image marker, or else TGA): 0 on success with the pixels top row first, 1 after
// printing why the file was refused (the record then holds no pixels); a refused PNG or JPEG is
// named with its role. A height image keeps its
// grey as stored; a pattern image is always expanded to blue-green-red. Prints a progress text
// while reading and wipes it afterwards; the file is closed again in every case.
int readImageFile(Image& image, const std::string& name, ImageRole role);
int readImageFile(Image& image, const std::string& name, ImageRole role,
                  const ReaderOutput& output);
