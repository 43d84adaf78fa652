#include "formats/decode_error.h"

#include <utility>

int refuseFile(DecodeError& error, std::string message) {
  error.noMemory = false;
  error.message = std::move(message);
  return 1;
}

int refuseForMemory(DecodeError& error) {
  error.noMemory = true;
  error.message.clear();
  return 1;
}

size_t bytesLeftInFile(std::FILE* file) {
  const long start = std::ftell(file);
  if (start < 0 || std::fseek(file, 0, SEEK_END) != 0) return 0;
  const long end = std::ftell(file);
  if (std::fseek(file, start, SEEK_SET) != 0 || end < start) return 0;
  return static_cast<size_t>(end - start);
}
