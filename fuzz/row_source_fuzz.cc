// libFuzzer target for the row sources of every picture format, the path every height map takes,
// against the whole-picture readers: every row of the format table, the files it refuses for what
// they are included. Each input is written to a regular file and read as the program reads it, as
// a height image and as a pattern image: its header checked, then opened with openRowSource (in
// blocks of a size the input's last byte chooses) and every row read, then read again from the
// top; and read whole by readImageFile. The same bytes go through a pipe too, which the input
// reads whole into memory, so that the row source decodes the picture whole. Everything runs
// within the program's own limits. A refusal is fine; a crash, a sanitizer report, a header check
// that refuses otherwise than the row source, a row of an accepted picture that can't be read, a
// row source that refuses otherwise than the whole read, or a row that differs from the whole
// picture's is a finding.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "formats/image_file.h"
#include "formats/row_source.h"
#include "fuzz_checks.h"

namespace {

// The one file the run rewrites for each input; removed when the run ends.
const std::string& scratchPath() {
  static const std::string path = [] {
    std::string name = "/tmp/row_source_fuzz.XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd >= 0) close(fd);
    std::atexit([] { std::remove(scratchPath().c_str()); });
    return name;
  }();
  return path;
}

bool writeScratch(const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(scratchPath().c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

// What one path gave: whether the rows opened, and every row of the picture when they did.
struct Rows {
  bool opened = false;
  Status status;  // of the opening
  Image picture;  // the rows read, one after the other
};

// Reads every row of an opened source, then the first row again after a rewind.
Rows readEveryRow(RowSource& source) {
  Rows rows;
  rows.opened = true;
  rows.picture.width = source.width();
  rows.picture.height = source.height();
  rows.picture.layout = source.layout();
  rows.picture.rowBytes = source.rowBytes();
  rows.picture.pixels.resize(static_cast<size_t>(source.rowBytes()) *
                             static_cast<size_t>(source.height()));
  checkAcceptedImage(rows.picture, ImageRole::kHeight);
  for (int32_t r = 0; r < source.height(); ++r) {
    // The opening checked the whole file: every row of it can be read.
    check(source
              .readRow(rows.picture.pixels.data() +
                       static_cast<size_t>(r) * static_cast<size_t>(source.rowBytes()))
              .ok());
  }
  check(source.rewind().ok());
  std::vector<uint8_t> first(static_cast<size_t>(source.rowBytes()));
  check(source.readRow(first.data()).ok());
  check(std::equal(first.begin(), first.end(), rows.picture.pixels.begin()));
  return rows;
}

// The program's way with a height map: the header first, then the rows.
Rows readThroughRowSource(const std::string& name, ImageRole role, size_t blockBytes,
                          const DecodeLimits& limits) {
  auto input = std::make_unique<ImageInput>();
  Rows rows;
  rows.status = openImageFile(*input, name);
  if (!rows.status.ok()) return rows;
  Image header;
  const Status checked = readImageHeader(*input, header, role, limits);
  std::unique_ptr<RowSource> source;
  const Status opened = openRowSource(source, std::move(input), role, blockBytes, limits);
  if (!checked.ok()) {
    // A refusal the header shows is the refusal of the reading.
    check(!opened.ok() && opened.kind() == checked.kind() && opened.message() == checked.message());
  }
  if (!opened.ok()) {
    check(source == nullptr && !opened.message().empty());
    rows.status = opened;
    return rows;
  }
  check(source->width() == header.width && source->height() == header.height &&
        source->layout() == header.layout && source->rowBytes() == header.rowBytes);
  check(role == ImageRole::kHeight || source->layout() == PixelLayout::kBgr);
  return readEveryRow(*source);
}

// The row source gives the whole read's picture row for row, or is refused as the whole read is.
void checkAgainstWholeRead(const Rows& rows, const std::string& name, ImageRole role,
                           const DecodeLimits& limits) {
  Image whole;
  const Status read = readImageFile(whole, name, role, limits);
  check(rows.opened == read.ok());
  if (!read.ok()) {
    check(rows.status.kind() == read.kind() && rows.status.message() == read.message());
    check(whole.pixels.empty());
    return;
  }
  checkAcceptedImage(whole, role);
  check(rows.picture.width == whole.width && rows.picture.height == whole.height &&
        rows.picture.layout == whole.layout && rows.picture.pixels == whole.pixels);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!writeScratch(data, size)) return 0;
  // The program's own limits: what keeps each try small is the file's budget
  // (fileMemoryBudget), and a picture that breaks it breaks fuzz/run's memory limits too.
  const DecodeLimits limits;
  const size_t blockBytes = size > 0 ? 1 + data[size - 1] : 1;
  for (const ImageRole role : {ImageRole::kHeight, ImageRole::kPattern}) {
    const Rows fromFile = readThroughRowSource(scratchPath(), role, blockBytes, limits);
    checkAgainstWholeRead(fromFile, scratchPath(), role, limits);
    // Through a pipe, whose bytes the input holds in memory. A pipe takes 64 KiB before a write
    // waits for its reader, and this one is read only once the write is done.
    if (size > 32768) continue;
    int ends[2];
    if (pipe(ends) != 0) return 0;
    const bool written = size == 0 || write(ends[1], data, size) == static_cast<ssize_t>(size);
    close(ends[1]);
    const Rows fromPipe = written ? readThroughRowSource("/dev/fd/" + std::to_string(ends[0]), role,
                                                         blockBytes, limits)
                                  : Rows();
    close(ends[0]);
    if (!written) continue;
    check(fromFile.opened == fromPipe.opened);
    if (!fromFile.opened) continue;
    check(fromFile.picture.layout == fromPipe.picture.layout &&
          fromFile.picture.width == fromPipe.picture.width &&
          fromFile.picture.pixels == fromPipe.picture.pixels);
  }
  return 0;
}
