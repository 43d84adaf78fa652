#pragma once

#include <string>

#include "support/input_file.h"

// An input picture from its opening to its reading. Its header may be read first, so that a run
// is refused before any pixel memory is taken, and the pixels later from the same open input:
// standard input can be read only once.
struct ImageInput {
  InputFile file;
  std::string name;  // as given, for messages
};
