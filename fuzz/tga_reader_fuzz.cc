// libFuzzer target for the TGA reader: every input is read as a height image and as a pattern
// image. A refusal is fine; a crash, a sanitizer report or an accepted image whose buffer does not
// match its header is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "formats/tga/tga_reader.h"

namespace {

// The reader's messages are not wanted; they go to a null device opened once for the whole run.
std::FILE* nullSink() {
  static std::FILE* const sink = std::fopen("/dev/null", "w");
  return sink;
}

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ReaderOutput quiet{nullSink(), nullSink()};
  for (int imageRole : {1, 0}) {
    TgaImage image;
    const int status = readTgaBytes(image, data, size, imageRole, quiet);
    check(status == 0 || status == 1);
    check(!image.file);
    if (status != 0) {
      check(image.pixels.empty());
      continue;
    }
    check(image.width > 0 && image.height > 0);
    const bool keptAsStored = image.greyBytes != 0;
    check(keptAsStored == (imageRole == 1 && image.imageType == 3));
    check(image.rowBytes == image.width * (keptAsStored ? image.greyBytes : 3));
    check(image.pixels.size() ==
          static_cast<size_t>(image.rowBytes) * static_cast<size_t>(image.height));
    // An accepted picture needs all its pixel bytes from the file.
    check(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) <= size);
    std::vector<uint8_t> row(static_cast<size_t>(image.rowBytes));
    for (int32_t r = 0; r < image.height; ++r) copyImageRow(image, row.data(), r);
  }
  return 0;
}
