#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "formats/read_error.h"
#include "image/image.h"
#include "support/input_file.h"

// An input picture from its opening to its reading. Its header may be read first, so that a run
// is refused before any pixel memory is taken, and the pixels later from the same open input:
// standard input can be read only once.
struct ImageInput {
  InputFile file;
  std::string name;  // as given, for messages
};

// Opens `name` for reading: "-" is standard input; it, pipes, FIFOs and other inputs that cannot
// seek are read to their end into memory. Returns 0, or 1 after printing "ERROR: Can't open input
// file '<name>'." (a directory cannot be opened either) or the memory message.
int openImageFile(ImageInput& input, const std::string& name, const ReaderOutput& output = {});

// Reads only what the header of the opened input says: width, height, layout and rowBytes, with
// no pixels and no pixel memory taken. Prints nothing for an accepted header; a refused file is
// reported exactly as readImagePixels reports it. Returns 0 or 1.
int readImageHeader(ImageInput& input, Image& image, ImageRole role,
                    const ReaderOutput& output = {});

// Reads the whole picture of the opened input into the record, PNG, JPEG or TGA as its first
// bytes say (a PNG signature, a JPEG start-of-image marker, or else TGA): 0 on success with the
// pixels top row first, 1 after printing why the file was refused (the record then holds no
// pixels); a refused PNG or JPEG is named with its role. A height image keeps its grey as stored;
// a pattern image is always expanded to blue-green-red. Prints a progress text while reading and
// wipes it afterwards.
int readImagePixels(ImageInput& input, Image& image, ImageRole role,
                    const ReaderOutput& output = {});

// openImageFile and readImagePixels in one; the input is closed again in every case.
int readImageFile(Image& image, const std::string& name, ImageRole role);
int readImageFile(Image& image, const std::string& name, ImageRole role,
                  const ReaderOutput& output);

// The progress text of a picture read in `role`, without a line end; wiped when the reading is
// done.
void printPictureText(ImageRole role, const ReaderOutput& output);

// The formats a picture file may be in.
enum class PictureFormat : uint8_t { kTga, kPng, kJpeg };

// The format of an open picture file, as its first bytes say: a PNG signature, a JPEG
// start-of-image marker, or else TGA. Leaves the file at its start.
PictureFormat pictureFormatOf(std::FILE* file);

// Decodes the whole picture of `file`, at its start, with the reader of `format`, printing a
// refusal as readImagePixels does (`name` names the file in the messages of PNG and JPEG).
int decodePictureFile(std::FILE* file, PictureFormat format, Image& image, ImageRole role,
                      const std::string& name, const ReaderOutput& output);
