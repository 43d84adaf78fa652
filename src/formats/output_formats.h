#pragma once

#include <memory>
#include <span>
#include <string>

#include "formats/picture_writer.h"

// One file format the program writes: a row of the table below.
struct OutputFormat {
  const char* name;  // as the messages and the README name it
  // The ending of a file name that asks for this format, matched without regard to case; empty
  // in the last row, the format of every other name and of standard output.
  const char* suffix;
  std::unique_ptr<PictureWriter> (*makeWriter)();  // a writer, not yet started
};

// Every format written, the one for any other name last.
std::span<const OutputFormat> outputFormats();

// The format that the file name asks for: the first row whose suffix ends the name.
const OutputFormat& outputFormatForName(const std::string& name);

// The format of a picture that has no name to choose by (standard output).
const OutputFormat& defaultOutputFormat();
