#pragma once

#include <cstddef>
#include <string>

#include "support/memory_limit.h"

// Why a decoder refused a file. The decoders print nothing themselves: the caller knows the file
// name and the picture's role, and prints the message with them.
struct DecodeError {
  bool noMemory = false;  // the picture does not fit the memory this process can get
  std::string message;    // otherwise: what is wrong with the file, as one sentence
};

// The bounds a decoder works within.
struct DecodeLimits {
  size_t maxBytes = memoryAvailable();  // memory for the decoded picture and the decoder's buffers
};
