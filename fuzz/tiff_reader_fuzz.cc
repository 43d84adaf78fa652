// libFuzzer target for the TIFF reader: every input is read whole as a height image and as a
// pattern image, and row by row as a height image, float rows included. A refusal is fine; a
// crash, a sanitizer report, a refusal without a reason or an accepted picture that does not
// match its record is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "formats/tiff/tiff_reader.h"
#include "fuzz_checks.h"

namespace {

// Keeps each try small: libtiff's buffers and the picture stay within it.
constexpr size_t kFuzzMemory = size_t{64} << 20;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openData(const uint8_t* data, size_t size) {
  return File(fmemopen(const_cast<uint8_t*>(data), size, "rb"));
}

void checkRefusal(const Status& status) {
  check(status.kind() != Status::Kind::kOk && !status.message().empty());
}

void readWhole(const uint8_t* data, size_t size, ImageRole role) {
  const File file = openData(data, size);
  if (!file) return;
  Image image;
  const Status status = readTiffImage(image, file.get(), role, kFuzzMemory);
  if (!status.ok()) {
    checkRefusal(status);
    check(image.pixels.empty());
    return;
  }
  checkAcceptedImage(image, role);
}

void readRows(const uint8_t* data, size_t size) {
  const File file = openData(data, size);
  if (!file) return;
  TiffReader reader;
  const Status opened = openTiffReader(reader, file.get(), ImageRole::kHeight, kFuzzMemory);
  if (!opened.ok()) {
    checkRefusal(opened);
    return;
  }
  check(reader.width > 0 && reader.height > 0 && reader.width <= 65535 && reader.height <= 65535);
  check(reader.rowBytes == reader.width * bytesPerPixel(reader.layout));
  std::vector<uint8_t> row(static_cast<size_t>(reader.rowBytes));
  std::vector<float> floats(static_cast<size_t>(reader.width));
  for (int32_t r = 0; r < reader.height; ++r) {
    const Status status = reader.floatSamples ? readTiffFloatRow(reader, floats.data())
                                              : readTiffRow(reader, row.data());
    if (!status.ok()) {
      checkRefusal(status);
      return;
    }
  }
  const Status finished = finishTiffReader(reader);
  if (!finished.ok()) checkRefusal(finished);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  readWhole(data, size, ImageRole::kHeight);
  readWhole(data, size, ImageRole::kPattern);
  readRows(data, size);
  return 0;
}
