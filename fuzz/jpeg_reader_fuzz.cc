// libFuzzer target for the JPEG reader: every input is read as a height image and as a pattern
// image, within a memory limit that keeps each try small. A refusal is fine; a crash, a sanitizer
// report or an accepted picture that does not match its record is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "formats/jpeg/jpeg_reader.h"
#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  DecodeLimits limits;
  limits.maxBytes = 64u << 20;
  for (ImageRole role : {ImageRole::kHeight, ImageRole::kPattern}) {
    std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (file == nullptr) return 0;
    Image image;
    DecodeError error;
    const int status = readJpegImage(image, file, role, error, limits);
    std::fclose(file);
    check(status == 0 || status == 1);
    if (status != 0) {
      check(image.pixels.empty());
      check(error.noMemory || !error.message.empty());
      continue;
    }
    checkAcceptedImage(image, role);
  }
  return 0;
}
