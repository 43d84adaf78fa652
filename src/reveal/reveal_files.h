#pragma once

#include <cstdio>
#include <string>

#include "image/image.h"
#include "support/status.h"

// Every file that stereogram-reveal reads or writes goes through here, and through the project's
// image readers and writers below it.

// What reading a stereogram gave.
struct StereogramRead {
  Status status;        // success, or why the stereogram could not be read
  bool opened = false;  // the input was opened: a failure is the readers' refusal of the file
};

// Reads the stereogram named `name`, or standard input for "-": PNG, JPEG or TGA, as its first
// bytes say, as blue-green-red pixels whatever the file stored.
StereogramRead readStereogram(Image& picture, const std::string& name);

// How writing a picture went.
struct PictureWritten {
  Status status;        // ok, or why the picture could not be written
  bool inRows = false;  // the failure came while the rows were written, not at the file's
                        // creation or close
};

// Writes a grey (kGrey8) or blue-green-red picture to the file `name`: PNG when the name ends in
// ".png" in any case, TGA (top row first) otherwise. A regular file takes the name only once it
// is whole. For "-" the picture goes to `out` (standard output), always as TGA; `out` is closed
// afterwards. Prints nothing.
PictureWritten writePicture(const Image& picture, const std::string& name, std::FILE* out);
