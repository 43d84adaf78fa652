#include "formats/netpbm/pfm_reader.h"

#include <sys/types.h>

#include <bit>
#include <charconv>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "formats/decoding.h"
#include "formats/netpbm/netpbm_header.h"

namespace {

constexpr uint32_t kMaxDimension = kMaxImageDimension;

// Checks the scale line: a decimal number, not zero, whose sign gives the byte order. Its size
// says how the floats relate to some unit of light, which a height map does not need.
std::string readScale(const HeaderToken& token, bool& littleEndian) {
  if (token.cut) return "scale '" + shownToken(token) + "' is too long";
  const std::string& text = token.text;
  const bool negative = text[0] == '-';
  const size_t start = text[0] == '-' || text[0] == '+' ? 1 : 0;
  // from_chars reads "inf" and "nan" too; a scale is digits and a point.
  const bool startsAsNumber =
      start < text.size() && ((text[start] >= '0' && text[start] <= '9') || text[start] == '.');
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data() + start, end, value);
  // A scale too large or too small for a double still has its sign.
  if (!startsAsNumber || stop != end ||
      (error != std::errc() && error != std::errc::result_out_of_range)) {
    return "scale '" + shownToken(token) + "' is not a number";
  }
  if (error == std::errc() && value == 0) {
    return "scale " + shownToken(token) + " is zero: its sign gives the byte order";
  }
  littleEndian = negative;
  return std::string();
}

}  // namespace

struct PfmReadState {
  std::FILE* file = nullptr;
  bool colour = false;           // PF: red, green and blue per pixel
  bool littleEndian = false;     // a negative scale
  bool seekable = false;         // the rows are read where they lie; else the raster is held
  off_t rasterStart = 0;         // file position of the raster's first byte (the bottom row)
  size_t fileRowBytes = 0;       // 4 bytes per sample
  std::vector<uint8_t> fileRow;  // one row as the file holds it, when seekable
  std::unique_ptr<uint8_t[]> wholeRaster;  // the raster as the file holds it, when not
  int32_t nextRow = 0;
};

namespace {

float sampleAt(const uint8_t* b, bool littleEndian) {
  const uint32_t bits =
      littleEndian
          ? uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24
          : uint32_t{b[3]} | uint32_t{b[2]} << 8 | uint32_t{b[1]} << 16 | uint32_t{b[0]} << 24;
  return std::bit_cast<float>(bits);
}

}  // namespace

bool hasPfmSignature(const uint8_t* bytes, size_t size) {
  return size >= 3 && bytes[0] == 'P' && (bytes[1] == 'F' || bytes[1] == 'f') &&
         isNetpbmSpace(bytes[2]);
}

PfmReader::PfmReader() = default;
PfmReader::~PfmReader() = default;

Status openPfmReader(PfmReader& reader, std::FILE* file, ImageRole, size_t maxBytes) {
  reader.state.reset();
  HeaderToken token;
  readNetpbmToken(file, false, token);
  if (token.text.empty() || token.end == EOF) return Status::error(kNetpbmTooShort);
  if (token.text != "PF" && token.text != "Pf") return Status::error("not a PFM file");
  const bool colour = token.text == "PF";
  uint32_t width = 0;
  uint32_t height = 0;
  std::string problem = readHeaderNumber(file, false, "width", 1, kMaxDimension, width);
  if (problem.empty()) problem = readHeaderNumber(file, false, "height", 1, kMaxDimension, height);
  if (!problem.empty()) return Status::error(problem);
  readNetpbmToken(file, false, token);
  if (token.text.empty() || token.end == EOF) return Status::error(kNetpbmTooShort);
  bool littleEndian = false;
  problem = readScale(token, littleEndian);
  if (!problem.empty()) return Status::error(problem);

  const size_t fileRowBytes = size_t{width} * (colour ? 3 : 1) * sizeof(float);
  const size_t rasterBytes = fileRowBytes * height;
  if (!fileMayHold(file, rasterBytes)) return Status::error(fileTooShortFor(width, height));
  const off_t rasterStart = ftello(file);
  const bool seekable = rasterStart >= 0 && fseeko(file, rasterStart, SEEK_SET) == 0;

  // What the reader holds of the file to give the floats: a row, or the raster of a file that
  // can't seek. The floats are the caller's, and counted where they are held. (The file holds four
  // bytes of every float: the picture is within the file's budget.)
  const size_t bufferBytes = seekable ? fileRowBytes : rasterBytes;
  if (bufferBytes > maxBytes) return noMemoryToRead();
  try {
    auto state = std::make_unique<PfmReadState>();
    if (seekable) state->fileRow.resize(fileRowBytes);
    reader.state = std::move(state);
  } catch (const std::bad_alloc&) {
    return noMemoryToRead();
  }
  PfmReadState& state = *reader.state;
  state.file = file;
  state.colour = colour;
  state.littleEndian = littleEndian;
  state.seekable = seekable;
  state.rasterStart = seekable ? rasterStart : 0;
  state.fileRowBytes = fileRowBytes;
  reader.width = static_cast<int32_t>(width);
  reader.height = static_cast<int32_t>(height);
  reader.layout = PixelLayout::kGrey16;
  reader.rowBytes = reader.width * bytesPerPixel(reader.layout);
  reader.bufferBytes = bufferBytes;
  reader.floatSamples = true;
  return Status();
}

bool pfmReaderHoldsPicture(const PfmReader& reader) { return !reader.state->seekable; }

Status readPfmFloatRow(PfmReader& reader, float* row) {
  PfmReadState& state = *reader.state;
  // The file's rows run from the bottom up.
  const size_t fileRow = static_cast<size_t>(reader.height - 1 - state.nextRow);
  const uint8_t* bytes = nullptr;
  if (state.seekable) {
    const off_t at = state.rasterStart + static_cast<off_t>(fileRow * state.fileRowBytes);
    if (fseeko(state.file, at, SEEK_SET) != 0 ||
        std::fread(state.fileRow.data(), 1, state.fileRowBytes, state.file) != state.fileRowBytes) {
      return Status::error(kNetpbmTooShort);
    }
    bytes = state.fileRow.data();
  } else {
    if (!state.wholeRaster) {
      const size_t rasterBytes = state.fileRowBytes * static_cast<size_t>(reader.height);
      try {
        // Left uninitialised: a file cut short leaves most of it untouched.
        state.wholeRaster = std::make_unique_for_overwrite<uint8_t[]>(rasterBytes);
      } catch (const std::bad_alloc&) {
        return noMemoryToRead();
      }
      if (std::fread(state.wholeRaster.get(), 1, rasterBytes, state.file) != rasterBytes) {
        return Status::error(kNetpbmTooShort);
      }
    }
    bytes = state.wholeRaster.get() + fileRow * state.fileRowBytes;
  }
  const auto width = static_cast<size_t>(reader.width);
  if (state.colour) {
    for (size_t x = 0; x < width; ++x) {
      // In double, so that the sum of three large finite floats does not overflow.
      const double sum = double{sampleAt(bytes + 12 * x, state.littleEndian)} +
                         double{sampleAt(bytes + 12 * x + 4, state.littleEndian)} +
                         double{sampleAt(bytes + 12 * x + 8, state.littleEndian)};
      row[x] = static_cast<float>(sum / 3);
    }
  } else {
    for (size_t x = 0; x < width; ++x) row[x] = sampleAt(bytes + 4 * x, state.littleEndian);
  }
  ++state.nextRow;
  return Status();
}

Status finishPfmReader(PfmReader& reader) {
  PfmReadState& state = *reader.state;
  if (state.nextRow != reader.height) {
    return Status::error(rowsLeftUnread(state.nextRow, reader.height));
  }
  state.wholeRaster.reset();
  if (state.seekable) {
    const off_t end = state.rasterStart +
                      static_cast<off_t>(state.fileRowBytes * static_cast<size_t>(reader.height));
    if (fseeko(state.file, end, SEEK_SET) != 0) return Status::error(kNetpbmTooShort);
  }
  return Status();
}
