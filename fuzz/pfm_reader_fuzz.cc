// libFuzzer target for the PFM reader: every input is read row by row from a stream that can seek
// (rows read where they lie) and from one that can't (the raster held whole). A refusal is fine if
// both ways refuse; a crash, a sanitizer report, or floats that differ between the two ways are
// findings.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "formats/netpbm/pfm_reader.h"
#include "fuzz_checks.h"
#include "testing/pipe_stream.h"

namespace {

constexpr size_t kMaxBytes = size_t{64} << 20;

// Every float of the picture, top row first; false when a step fails.
bool readFloats(std::FILE* file, bool seekable, std::vector<float>& floats) {
  PfmReader reader;
  Status status = openPfmReader(reader, file, ImageRole::kHeight, kMaxBytes);
  if (!status.ok()) {
    check(!status.message().empty());
    return false;
  }
  check(reader.width > 0 && reader.width <= 65535 && reader.height > 0 && reader.height <= 65535);
  check(reader.floatSamples && pfmReaderHoldsPicture(reader) == !seekable);
  std::vector<float> row(static_cast<size_t>(reader.width));
  for (int32_t r = 0; r < reader.height; ++r) {
    status = readPfmFloatRow(reader, row.data());
    if (!status.ok()) {
      check(!status.message().empty());
      return false;
    }
    floats.insert(floats.end(), row.begin(), row.end());
  }
  return finishPfmReader(reader).ok();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  OpenFile file = openBytes(bytes);
  OpenFile pipe = openPipe(bytes);
  // An input larger than a pipe's buffer is read through the measured stream only.
  if (!file) return 0;
  std::vector<float> seeking;
  const bool seekingRead = readFloats(file.get(), true, seeking);
  if (!pipe) return 0;
  std::vector<float> streaming;
  check(readFloats(pipe.get(), false, streaming) == seekingRead);
  // Compared as bytes: NaN must pass through bit for bit either way.
  if (seekingRead) {
    check(seeking.size() == streaming.size() &&
          std::memcmp(seeking.data(), streaming.data(), seeking.size() * sizeof(float)) == 0);
  }
  return 0;
}
