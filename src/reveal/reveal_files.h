#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "image/image.h"
#include "support/status.h"

// Every file that stereogram-reveal reads or writes goes through here, and through the project's
// image readers and writers below it.

// Reads the stereogram named `name`, or standard input for "-": PNG, JPEG or TGA, as its first
// bytes say, as blue-green-red pixels whatever the file stored. Returns success, or why the
// stereogram could not be read (a picture too big to hold as Status::Kind::kNoMemory).
Status readStereogram(Image& picture, const std::string& name);

// How writing a picture went.
struct PictureWritten {
  Status status;        // ok, or why the picture could not be written
  bool inRows = false;  // the failure came while the rows were written, not at the file's
                        // creation or close
};

// A picture to write, given a row at a time in the order of the file, top row first.
struct PictureRows {
  int32_t width = 0;
  int32_t height = 0;
  bool trueColour = false;  // 3 bytes a pixel, blue, green, red; else 1 grey byte
  // Fills `row` (width grey bytes, or width pixels) with row y.
  std::function<void(int32_t y, uint8_t* row)> fillRow;
};

// Writes the picture to the file `name`: PNG when the name ends in ".png" in any case, TGA (top
// row first) otherwise. A regular file takes the name only once it is whole. For a name of
// standard output ("-", /dev/stdout, ...: see namesStandardOutput) the picture goes to `out`,
// always as TGA; `out` is closed afterwards. Holds one row and the output's block, not the
// picture. Prints nothing.
PictureWritten writePicture(const PictureRows& rows, const std::string& name, std::FILE* out);

// The same for a grey (kGrey8) or blue-green-red picture held whole.
PictureWritten writePicture(const Image& picture, const std::string& name, std::FILE* out);
