#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "formats/picture_writer.h"
#include "support/status.h"

// One file format the program writes: a row of the table below.
struct OutputFormat {
  const char* name;  // as the messages and the README name it
  // The ending of a file name that asks for this format, matched without regard to case; empty
  // in the last row, the format of every other name and of standard output.
  const char* suffix;
  // The value of the format option that asks for it ("png"), or null when only its suffix does.
  const char* optionName;
  const char* imageName;  // in the message of a picture too big for it: "a TARGA image"
  int32_t maxDimension;   // the largest width and height the format holds
  bool holdsColour;       // false for a format of grey alone
  std::unique_ptr<PictureWriter> (*makeWriter)();  // a writer, not yet started
};

// Every format written, the one for any other name last.
std::span<const OutputFormat> outputFormats();

// The format that the file name asks for: the first row whose suffix ends the name.
const OutputFormat& outputFormatForName(const std::string& name);

// The format of a picture that has no name to choose by (standard output).
const OutputFormat& defaultOutputFormat();

// The format whose optionName is `value`, matched without regard to case; null for none.
const OutputFormat* outputFormatNamed(const std::string& value);

// The values of the format option, for messages: "png, tga, webp or pam".
std::string outputFormatOptionNames();

// Whether a picture named `name` can be written, before anything is read: a name ending in the
// suffix of an image format that is not written (.jpg, .jpeg, .gif, .bmp, .tif, .tiff) is refused,
// since no such name may hold another format; so is a grey-only format's name for a colour
// picture (trueColour).
Status checkOutputName(const std::string& name, const OutputFormat& format, bool trueColour);
