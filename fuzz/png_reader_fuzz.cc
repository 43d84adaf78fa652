// libFuzzer target for the PNG reader: every input is read as a height image and as a pattern
// image. A refusal is fine; a crash, a sanitizer report or an accepted picture that does not
// match its record is a finding.

#include <cstddef>
#include <cstdint>

#include "formats/png/png_reader.h"
#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzDecoder(data, size, readPngImage);
}
