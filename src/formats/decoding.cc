#include "formats/decoding.h"

#include <limits>
#include <string>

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

size_t fileMemoryBudget(size_t fileBytes) {
  constexpr size_t kMax = std::numeric_limits<size_t>::max();
  if (fileBytes > (kMax - kFileBudgetBaseBytes) / kFileBudgetBytesPerByte) return kMax;
  return kFileBudgetBaseBytes + kFileBudgetBytesPerByte * fileBytes;
}

ReadMemory checkReadMemory(size_t claimedBytes, size_t heldBytes, size_t fileBytes,
                           const DecodeLimits& limits) {
  if (claimedBytes > fileMemoryBudget(fileBytes)) return ReadMemory::kAboveFileBudget;
  if (heldBytes > limits.maxBytes) return ReadMemory::kAboveLimit;
  return ReadMemory::kFits;
}

std::string aboveFileBudget(uint32_t width, uint32_t height, size_t claimedBytes,
                            size_t fileBytes) {
  constexpr size_t kMiB = size_t{1} << 20;
  return "its " + std::to_string(width) + " x " + std::to_string(height) + " pixels would take " +
         std::to_string(claimedBytes / kMiB + (claimedBytes % kMiB != 0 ? 1 : 0)) +
         " MiB to decode, more than a file of " + std::to_string(fileBytes) + " bytes may (" +
         std::to_string(kFileBudgetBaseBytes / kMiB) + " MiB + " +
         std::to_string(kFileBudgetBytesPerByte) + " bytes per byte of the file)";
}

Status readMemoryStatus(uint32_t width, uint32_t height, size_t claimedBytes, size_t heldBytes,
                        size_t fileBytes, const DecodeLimits& limits) {
  switch (checkReadMemory(claimedBytes, heldBytes, fileBytes, limits)) {
    case ReadMemory::kFits:
      return Status();
    case ReadMemory::kAboveFileBudget:
      return Status::error(aboveFileBudget(width, height, claimedBytes, fileBytes));
    case ReadMemory::kAboveLimit:
      break;
  }
  return noMemoryToRead();
}

Status decoderMemoryStatus(const char* format, ImageRole role, const std::string& name,
                           uint32_t width, uint32_t height, size_t claimedBytes, size_t heldBytes,
                           size_t fileBytes, const DecodeLimits& limits) {
  Status status = readMemoryStatus(width, height, claimedBytes, heldBytes, fileBytes, limits);
  if (status.kind() != Status::Kind::kError) return status;
  return decoderRefusal(format, role, name, status.message());
}

bool wholePictureFits(size_t pictureBytes, size_t bufferBytes, const DecodeLimits& limits) {
  return pictureBytes <= limits.maxBytes && bufferBytes <= limits.maxBytes - pictureBytes;
}

std::string oversizeDetail(uint64_t width, uint64_t height) {
  return "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels, more than " + std::to_string(kMaxImageDimension) + " in width or height";
}
