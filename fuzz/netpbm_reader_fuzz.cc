// libFuzzer target for the Netpbm reader: every input is read as a height image and as a pattern
// image, whole from a stream that can seek and row by row from one that can't. A refusal is fine
// if both ways refuse; a crash, a sanitizer report, an accepted picture that does not match its
// record, or rows that differ from the whole picture's are findings.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "formats/netpbm/netpbm_reader.h"
#include "fuzz_checks.h"
#include "testing/pipe_stream.h"

namespace {

constexpr size_t kMaxBytes = size_t{64} << 20;

// Reads the picture row by row, each row compared with the whole picture's when there is one.
// Returns whether every step succeeded.
bool readRowByRow(std::FILE* file, ImageRole role, const Image* whole) {
  NetpbmReader reader;
  Status status = openNetpbmReader(reader, file, role, kMaxBytes);
  if (!status.ok()) {
    check(!status.message().empty());
    return false;
  }
  check(reader.width > 0 && reader.width <= 65535 && reader.height > 0 && reader.height <= 65535);
  check(!reader.floatSamples && !netpbmReaderHoldsPicture(reader));
  check(reader.rowBytes == reader.width * bytesPerPixel(reader.layout));
  std::vector<uint8_t> row(static_cast<size_t>(reader.rowBytes));
  for (int32_t r = 0; r < reader.height; ++r) {
    status = readNetpbmRow(reader, row.data());
    if (!status.ok()) {
      check(!status.message().empty());
      return false;
    }
    if (whole != nullptr) check(std::memcmp(row.data(), imageRow(*whole, r), row.size()) == 0);
  }
  return finishNetpbmReader(reader).ok();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (ImageRole role : {ImageRole::kHeight, ImageRole::kPattern}) {
    OpenFile file = openBytes(bytes);
    if (!file) return 0;
    Image image;
    const Status status = readNetpbmImage(image, file.get(), role, kMaxBytes);
    if (status.ok()) {
      checkAcceptedImage(image, role);
    } else {
      check(image.pixels.empty() && !status.message().empty());
    }
    // An input larger than a pipe's buffer is read through the measured stream only.
    OpenFile pipe = openPipe(bytes);
    if (pipe) check(readRowByRow(pipe.get(), role, status.ok() ? &image : nullptr) == status.ok());
  }
  return 0;
}
