// libFuzzer target for the OpenEXR reader: every input is read row by row to its end, and again
// abandoned halfway, as a height map would be when a run is stopped. A refusal is fine; a crash,
// a sanitizer report, an accepted header outside the reader's bounds, or two reads of the same
// rows that differ is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "formats/exr/exr_reader.h"
#include "fuzz_checks.h"

namespace {

constexpr size_t kMaxBytes = 64u << 20;

// Reads every row into `values` and finishes, or only the first half of the rows and lets go of
// the reader; the status of the first failure.
Status readRows(const uint8_t* data, size_t size, bool toTheEnd, std::vector<float>& values) {
  std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (file == nullptr) return Status::error("fmemopen");
  ExrReader reader;
  Status status = openExrReader(reader, file, ImageRole::kHeight, kMaxBytes);
  if (status.ok()) {
    check(reader.width >= 1 && reader.width <= 65535 && reader.height >= 1 &&
          reader.height <= 65535);
    check(reader.floatSamples && !exrReaderHoldsPicture(reader));
    check(reader.rowBytes == reader.width * bytesPerPixel(reader.layout));
    const int32_t wanted = toTheEnd ? reader.height : reader.height / 2;
    std::vector<float> row(static_cast<size_t>(reader.width));
    for (int32_t r = 0; r < wanted && status.ok(); ++r) {
      status = readExrFloatRow(reader, row.data());
      if (status.ok()) values.insert(values.end(), row.begin(), row.end());
    }
    if (status.ok() && toTheEnd) status = finishExrReader(reader);
  }
  std::fclose(file);
  if (!status.ok()) check(!status.message().empty());
  return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<float> whole;
  const Status status = readRows(data, size, true, whole);
  std::vector<float> half;
  const Status halfway = readRows(data, size, false, half);
  // The rows before a stop are the whole read's first rows, bit for bit.
  if (status.ok() && halfway.ok() && !half.empty())
    check(half.size() <= whole.size() &&
          std::memcmp(half.data(), whole.data(), half.size() * sizeof(float)) == 0);
  return 0;
}
