// libFuzzer target for the TGA reader: every input is read as a height image and as a pattern
// image. A refusal is fine; a crash, a sanitizer report or an accepted image whose buffer does not
// match its header is a finding.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "formats/tga/tga_reader.h"
#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (ImageRole role : {ImageRole::kHeight, ImageRole::kPattern}) {
    Image image;
    const Status status = readTgaBytes(image, data, size, role);
    if (!status.ok()) {
      check(image.pixels.empty() && !status.message().empty());
      continue;
    }
    check(image.width > 0 && image.height > 0);
    // Only a grey (type 3, or run-length type 11) height image keeps its grey as stored.
    const bool keptAsStored = image.layout != PixelLayout::kBgr;
    const bool grey = size > 2 && (data[2] == 3 || data[2] == 11);
    check(keptAsStored == (role == ImageRole::kHeight && grey));
    check(image.rowBytes == image.width * bytesPerPixel(image.layout));
    check(image.pixels.size() ==
          static_cast<size_t>(image.rowBytes) * static_cast<size_t>(image.height));
    // An accepted picture needs all its pixel bytes from the file, or for run-length types a
    // packet of at least two bytes for every 128 pixels.
    const bool runLength = size > 2 && data[2] >= 9 && data[2] <= 11;
    check(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) <=
          (runLength ? 64 * size : size));
    // Every row can be read whole.
    std::vector<uint8_t> row(static_cast<size_t>(image.rowBytes));
    for (int32_t r = 0; r < image.height; ++r) {
      std::memcpy(row.data(), imageRow(image, r), row.size());
    }
  }
  return 0;
}
