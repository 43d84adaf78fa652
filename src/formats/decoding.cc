#include "formats/decoding.h"

Status noMemoryToRead() { return Status::noMemory("not enough memory to read image."); }

Status decoderRefusal(const char* format, ImageRole role, const std::string& name,
                      const std::string& detail) {
  return Status::error(std::string("Can't read ") + format + " " + roleName(role) + " '" + name +
                       "': " + detail + ".");
}

size_t bytesLeftInFile(std::FILE* file) {
  const long start = std::ftell(file);
  if (start < 0 || std::fseek(file, 0, SEEK_END) != 0) return 0;
  const long end = std::ftell(file);
  if (std::fseek(file, start, SEEK_SET) != 0 || end < start) return 0;
  return static_cast<size_t>(end - start);
}
