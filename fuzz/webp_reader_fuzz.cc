// libFuzzer target for the WebP reader: every input is read whole and row by row, as a height
// image and as a pattern image. A refusal is fine; a crash, a sanitizer report, an accepted
// picture that does not match its record, or rows that differ from the whole read is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "formats/webp/webp_reader.h"
#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t maxBytes = 64u << 20;
  for (ImageRole role : {ImageRole::kHeight, ImageRole::kPattern}) {
    std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (file == nullptr) return 0;
    Image image;
    const Status whole = readWebpImage(image, file, role, maxBytes);
    std::fclose(file);
    if (!whole.ok()) {
      check(image.pixels.empty());
      check(!whole.message().empty());
    } else {
      checkAcceptedImage(image, role);
    }

    // Row by row: the same refusal or the same rows.
    file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (file == nullptr) return 0;
    WebpReader reader;
    Status status = openWebpReader(reader, file, role, maxBytes);
    if (status.ok()) {
      check(webpReaderHoldsPicture(reader) && !reader.floatSamples);
      std::vector<uint8_t> row(static_cast<size_t>(reader.rowBytes));
      for (int32_t r = 0; r < reader.height && status.ok(); ++r) {
        status = readWebpRow(reader, row.data());
        if (status.ok() && whole.ok())
          check(std::memcmp(row.data(), imageRow(image, r), row.size()) == 0);
      }
      if (status.ok()) status = finishWebpReader(reader);
    }
    std::fclose(file);
    check(status.ok() == whole.ok());
    check(status.message() == whole.message());
  }
  return 0;
}
