#include "formats/tiff/tiff_reader.h"

#include <sys/types.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "formats/decoding.h"
#include "image/alpha.h"

namespace {

constexpr uint32_t kMaxDimension = kMaxImageDimension;

// Where the colours of a pixel come from.
enum class Colour : uint8_t {
  kGrey,     // one sample of grey
  kRgb,      // red, green, blue samples
  kPalette,  // one index into the colour map
};

// What the extra sample after the colours is.
enum class Alpha : uint8_t {
  kNone,          // no extra sample, or one of unspecified meaning
  kUnassociated,  // alpha, the colours as they are
  kAssociated,    // alpha, the colours premultiplied by it
};

// The stdio stream under libtiff's client procs. TIFF offsets count from `start`, where the
// caller's stream stood when the reader was opened.
struct Stream {
  std::FILE* file = nullptr;
  off_t start = 0;
  uint64_t size = 0;  // bytes from start to the end of the file; 0 when it can't be found
};

// (v * 255 + 32767) / 65535: a 16-bit sample scaled to 8 bits, rounded to the nearest.
uint32_t to8(uint32_t value) { return (value * 255 + 32767) / 65535; }

}  // namespace

struct TiffReadState {
  Stream stream;
  TIFF* tiff = nullptr;
  ImageRole role = ImageRole::kHeight;

  // What libtiff reported during the call that runs: the first error says the most, as later ones
  // tend to be its consequences.
  std::string message;
  bool failed = false;    // an error, or a warning while pixels were decoded
  bool noMemory = false;  // libtiff refused one of its own allocations
  bool decoding = false;  // pixels are being decoded: warnings count as errors

  // The picture as stored.
  uint32_t storedWidth = 0;
  uint32_t storedHeight = 0;
  uint16_t samples = 1;      // per pixel
  uint16_t bits = 8;         // per sample
  uint16_t alphaSample = 0;  // the index of the alpha sample in a pixel, when there is one
  Colour colour = Colour::kGrey;
  Alpha alpha = Alpha::kNone;
  bool minIsWhite = false;    // grey 0 is white
  bool floatSamples = false;  // 32-bit IEEE samples
  bool rgbaImage = false;     // decoded by libtiff's RGBA conversion into one band
  bool tiled = false;
  bool separate = false;  // one plane per sample
  uint32_t bandRows = 0;  // rows per strip, or per row of tiles
  uint32_t tileWidth = 0;
  uint32_t stripsPerPlane = 0;
  size_t storedRowBytes = 0;  // one stored row with its samples interleaved
  size_t planeRowBytes = 0;   // one row of one plane, for separate planes
  size_t pieceBytes = 0;      // one tile, or one plane of a strip, as libtiff decodes it
  size_t tileRowBytes = 0;

  // The orientation: transposed pictures are turned on their side; mirrored columns run right to
  // left, mirrored rows bottom to top, in the picture as it is seen.
  bool transposed = false;
  bool mirrorColumns = false;
  bool mirrorRows = false;

  // The output.
  size_t pixelBytes = 0;  // of one output pixel: bytesPerPixel(layout), or 4 for a float
  int32_t width = 0;      // of the picture as seen
  int32_t height = 0;
  std::vector<uint8_t> palette;  // blue, green, red of each colour map entry

  // Buffers, taken once when opening, or at the first row for the whole picture.
  std::vector<uint8_t> band;  // the stored rows of one strip or row of tiles, samples interleaved
  int64_t loadedBand = -1;
  std::vector<uint8_t> piece;
  std::vector<uint16_t> unpacked;  // the samples of one stored row, widened
  std::vector<uint8_t> converted;  // one stored row in output pixels
  std::vector<uint8_t> whole;      // a transposed picture, as seen
  bool wholeReady = false;
  int32_t nextRow = 0;

  ~TiffReadState() {
    if (tiff != nullptr) TIFFClose(tiff);
  }
};

namespace {

// libtiff's client procs, over the caller's stdio stream. The stream stays the caller's: closing
// does nothing, and there is no memory mapping.
tmsize_t readProc(thandle_t handle, void* buffer, tmsize_t size) {
  auto* stream = static_cast<Stream*>(handle);
  if (size <= 0) return 0;
  return static_cast<tmsize_t>(std::fread(buffer, 1, static_cast<size_t>(size), stream->file));
}

tmsize_t writeProc(thandle_t, void*, tmsize_t) { return -1; }

toff_t seekProc(thandle_t handle, toff_t offset, int whence) {
  auto* stream = static_cast<Stream*>(handle);
  constexpr toff_t kFailed = static_cast<toff_t>(-1);
  // Every position is below 2^62, the offset's reach being checked first.
  constexpr uint64_t kReach = uint64_t{1} << 62;
  uint64_t base = 0;
  if (whence == SEEK_CUR) {
    const off_t here = ftello(stream->file);
    if (here < stream->start) return kFailed;
    base = static_cast<uint64_t>(here - stream->start);
  } else if (whence == SEEK_END) {
    base = stream->size;
  } else if (whence != SEEK_SET) {
    return kFailed;
  }
  // libtiff passes a backward move as a negative offset cast to toff_t.
  const auto move = static_cast<int64_t>(offset);
  if (move > static_cast<int64_t>(kReach) || move < -static_cast<int64_t>(kReach)) return kFailed;
  if (move < 0 && static_cast<uint64_t>(-move) > base) return kFailed;
  const uint64_t position =
      move < 0 ? base - static_cast<uint64_t>(-move) : base + static_cast<uint64_t>(move);
  if (position > kReach ||
      position > static_cast<uint64_t>(std::numeric_limits<off_t>::max() - stream->start)) {
    return kFailed;
  }
  if (fseeko(stream->file, stream->start + static_cast<off_t>(position), SEEK_SET) != 0) {
    return kFailed;
  }
  return position;
}

int closeProc(thandle_t) { return 0; }

toff_t sizeProc(thandle_t handle) { return static_cast<Stream*>(handle)->size; }

int mapProc(thandle_t, void**, toff_t*) { return 0; }

void unmapProc(thandle_t, void*, toff_t) {}

// The bytes from the stream's position to its end, or 0 when they can't be found; the position is
// kept.
uint64_t bytesToEnd(std::FILE* file, off_t start) {
  if (start < 0 || fseeko(file, 0, SEEK_END) != 0) return 0;
  const off_t end = ftello(file);
  if (fseeko(file, start, SEEK_SET) != 0 || end < start) return 0;
  return static_cast<uint64_t>(end - start);
}

// libtiff's message, formatted, as a refusal reads: no name of the file (the reader opens it under
// an empty name, which leaves a ": " in front of some messages), no closing period, lower case
// unless the first word is a name in capitals ("TIFFReadDirectory", "LZWDecode", "JPEG").
std::string tidyMessage(std::string text) {
  while (!text.empty() && (text.back() == '.' || text.back() == ' ' || text.back() == '\n')) {
    text.pop_back();
  }
  if (text.compare(0, 2, ": ") == 0) text.erase(0, 2);
  if (text.size() >= 2 && text[0] >= 'A' && text[0] <= 'Z' && !(text[1] >= 'A' && text[1] <= 'Z')) {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  }
  return text;
}

std::string formatMessage(const char* format, va_list arguments) {
  va_list copy;
  va_copy(copy, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) return std::string();
  std::string text(static_cast<size_t>(length), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, arguments);
  return text;
}

void noteMessage(TiffReadState& state, const char* module, const char* format, va_list arguments) {
  std::string text;
  try {
    text = format != nullptr ? formatMessage(format, arguments) : std::string();
  } catch (...) {
    text.clear();
  }
  // libtiff's own allocations are bounded by the reader's memory limit; the refusal of one is a
  // picture too big to hold, not a broken file. The early ones, before the file's structure
  // exists, come under the file's name.
  if ((module != nullptr &&
       (std::strcmp(module, "_TIFFmallocExt") == 0 || std::strcmp(module, "_TIFFcallocExt") == 0 ||
        std::strcmp(module, "_TIFFreallocExt") == 0)) ||
      text.find("limit defined in open options") != std::string::npos) {
    state.noMemory = true;
  }
  if (state.failed) return;
  state.failed = true;
  try {
    state.message = tidyMessage(std::move(text));
  } catch (...) {
    state.message.clear();
  }
}

// The handlers of one open file, given to libtiff through its open options, so that nothing goes
// through the process-wide handlers, which print. Returning 1 tells libtiff the message is
// handled.
int onTiffError(TIFF*, void* userData, const char* module, const char* format, va_list arguments) {
  noteMessage(*static_cast<TiffReadState*>(userData), module, format, arguments);
  return 1;
}

// Warnings about the header are dropped: they are about tags this reader does not use, or that
// libtiff mended. A warning while pixels are decoded means the decoder made up data (a JPEG or fax
// stream cut short, PackBits runs past the row), and refuses the file, but for the LZW decoder's
// note on the codes of very old writers, which it decodes whole.
bool harmlessWarning(const char* format) {
  return format != nullptr && std::strstr(format, "Old-style LZW codes") != nullptr;
}

int onTiffWarning(TIFF*, void* userData, const char* module, const char* format,
                  va_list arguments) {
  auto& state = *static_cast<TiffReadState*>(userData);
  if (state.decoding && !harmlessWarning(format)) noteMessage(state, module, format, arguments);
  return 1;
}

// The refusal for a libtiff call that failed, with what libtiff said during it.
Status libtiffRefusal(const TiffReadState& state) {
  if (state.noMemory) return noMemoryToRead();
  return Status::error(state.message.empty() ? "unknown error" : state.message);
}

struct OptionsFree {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

std::string sizeText(uint32_t width, uint32_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// Blends a component of 8 or 16 bits (maximum 255 or 65535) over the role's background.
uint32_t flattenSample(uint32_t value, uint32_t alpha, uint32_t maximum, Alpha kind,
                       ImageRole role) {
  switch (kind) {
    case Alpha::kNone:
      break;
    case Alpha::kUnassociated:
      return maximum == 255 ? compositeByte(value, alpha, role) : compositeWord(value, alpha, role);
    case Alpha::kAssociated:
      // The colour is already value * alpha / maximum: over black it stays, over white the
      // background's share, maximum - alpha, is added. A broken file may hold a colour above its
      // alpha; the sum is kept in range.
      if (role != ImageRole::kHeight) value += maximum - std::min(alpha, maximum);
      return std::min(value, maximum);
  }
  return value;
}

// The colour map as blue, green, red of 8 bits. Entries are 16 bits, of which the high byte is
// taken, as libtiff's own RGBA conversion does: writers store v * 257 or v * 256 for an 8-bit v.
// Some put 8-bit values in them instead; when no entry is above 255 they are taken as 8 bits,
// as libtiff does too.
bool preparePalette(TiffReadState& state) {
  uint16_t* red = nullptr;
  uint16_t* green = nullptr;
  uint16_t* blue = nullptr;
  if (TIFFGetField(state.tiff, TIFFTAG_COLORMAP, &red, &green, &blue) == 0 || red == nullptr ||
      green == nullptr || blue == nullptr) {
    return false;
  }
  const size_t entries = size_t{1} << state.bits;
  uint16_t largest = 0;
  for (size_t i = 0; i < entries; ++i) largest = std::max({largest, red[i], green[i], blue[i]});
  const int shift = largest > 255 ? 8 : 0;
  state.palette.resize(3 * entries);
  for (size_t i = 0; i < entries; ++i) {
    state.palette[3 * i] = static_cast<uint8_t>(blue[i] >> shift);
    state.palette[3 * i + 1] = static_cast<uint8_t>(green[i] >> shift);
    state.palette[3 * i + 2] = static_cast<uint8_t>(red[i] >> shift);
  }
  return true;
}

// The samples of stored row `from` into state.unpacked, each as 16 bits: 8- and 16-bit samples as
// they are, narrower ones widened to 8 bits unless they are colour indexes.
void unpackRow(TiffReadState& state, const uint8_t* from) {
  const size_t count = static_cast<size_t>(state.storedWidth) * state.samples;
  uint16_t* to = state.unpacked.data();
  switch (state.bits) {
    case 8:
      for (size_t i = 0; i < count; ++i) to[i] = from[i];
      return;
    case 16:
      // libtiff gives 16-bit samples in the byte order of this machine.
      std::memcpy(to, from, count * sizeof(uint16_t));
      return;
    default:
      break;
  }
  const uint32_t bits = state.bits;
  const uint32_t mask = (1u << bits) - 1;
  const uint32_t scale = state.colour == Colour::kPalette ? 1 : 255 / mask;
  for (size_t i = 0; i < count; ++i) {
    const size_t bit = i * bits;
    const uint32_t shift = 8 - bits - static_cast<uint32_t>(bit % 8);
    to[i] = static_cast<uint16_t>(((from[bit / 8] >> shift) & mask) * scale);
  }
}

// Stored row `from` (samples interleaved) as the output's pixels, in stored order, into `to`:
// storedWidth pixels of pixelBytes.
void convertRow(TiffReadState& state, const uint8_t* from, uint8_t* to, PixelLayout layout) {
  const size_t width = state.storedWidth;
  const size_t samples = state.samples;
  if (state.floatSamples) {
    if (state.colour == Colour::kGrey) {
      std::memcpy(to, from, width * sizeof(float));
      return;
    }
    for (size_t k = 0; k < width; ++k) {
      float rgb[3];
      std::memcpy(rgb, from + k * samples * sizeof(float), sizeof rgb);
      // In double, so that large finite samples do not overflow the sum.
      const auto mean = static_cast<float>(
          (static_cast<double>(rgb[0]) + static_cast<double>(rgb[1]) + rgb[2]) / 3.0);
      std::memcpy(to + k * sizeof(float), &mean, sizeof mean);
    }
    return;
  }
  unpackRow(state, from);
  const uint16_t* in = state.unpacked.data();
  const bool deep = state.bits == 16;
  const ImageRole role = state.role;
  const Alpha alpha = state.alpha;
  const size_t alphaSample = state.alphaSample;
  switch (state.colour) {
    case Colour::kPalette:
      for (size_t k = 0; k < width; ++k) std::memcpy(to + 3 * k, &state.palette[3 * in[k]], 3);
      return;
    case Colour::kGrey: {
      const uint32_t maximum = deep ? 65535 : 255;
      for (size_t k = 0; k < width; ++k) {
        const uint16_t* pixel = in + k * samples;
        uint32_t grey = state.minIsWhite ? maximum - pixel[0] : pixel[0];
        uint32_t opacity = alpha == Alpha::kNone ? maximum : pixel[alphaSample];
        if (layout == PixelLayout::kGrey16) {
          const uint32_t value = flattenSample(grey, opacity, 65535, alpha, role);
          to[2 * k] = static_cast<uint8_t>(value & 0xFF);
          to[2 * k + 1] = static_cast<uint8_t>(value >> 8);
          continue;
        }
        if (deep) {
          grey = to8(grey);
          opacity = to8(opacity);
        }
        const auto value = static_cast<uint8_t>(flattenSample(grey, opacity, 255, alpha, role));
        if (layout == PixelLayout::kGrey8) {
          to[k] = value;
        } else {
          to[3 * k] = to[3 * k + 1] = to[3 * k + 2] = value;
        }
      }
      return;
    }
    case Colour::kRgb:
      for (size_t k = 0; k < width; ++k) {
        const uint16_t* pixel = in + k * samples;
        uint32_t opacity = alpha == Alpha::kNone ? 255 : pixel[alphaSample];
        if (deep) opacity = to8(opacity);
        for (size_t c = 0; c < 3; ++c) {
          const uint32_t value = deep ? to8(pixel[c]) : pixel[c];
          // Blue, green, red from red, green, blue.
          to[3 * k + 2 - c] = static_cast<uint8_t>(flattenSample(value, opacity, 255, alpha, role));
        }
      }
      return;
  }
}

// Turns a row of `width` pixels of `pixelBytes` around, left for right.
void reversePixels(uint8_t* row, size_t width, size_t pixelBytes) {
  if (width < 2) return;
  for (size_t left = 0, right = width - 1; left < right; ++left, --right) {
    std::swap_ranges(row + left * pixelBytes, row + (left + 1) * pixelBytes,
                     row + right * pixelBytes);
  }
}

// Copies the `rows` x `columns` samples of one plane, each `sampleBytes` wide, from `from` (rows of
// `fromRowBytes`) into sample `plane` of the interleaved band, starting at column `column`.
void interleavePlane(TiffReadState& state, const uint8_t* from, size_t fromRowBytes, size_t rows,
                     size_t column, size_t columns, uint16_t plane) {
  const size_t sampleBytes = state.bits / 8u;
  const size_t pixelBytes = sampleBytes * state.samples;
  for (size_t r = 0; r < rows; ++r) {
    const uint8_t* in = from + r * fromRowBytes;
    uint8_t* out =
        state.band.data() + r * state.storedRowBytes + column * pixelBytes + plane * sampleBytes;
    for (size_t k = 0; k < columns; ++k)
      std::memcpy(out + k * pixelBytes, in + k * sampleBytes, sampleBytes);
  }
}

// Decodes band `index` of the stored picture (a strip, or a row of tiles) into state.band.
bool decodeBand(TiffReadState& state, uint32_t index) {
  TIFF* tiff = state.tiff;
  const uint32_t firstRow = index * state.bandRows;
  const size_t rows = std::min(state.bandRows, state.storedHeight - firstRow);
  state.failed = false;
  state.message.clear();
  state.decoding = true;
  bool decoded = true;
  if (state.rgbaImage) {
    TIFFRGBAImage image;
    std::string refusal(1024, '\0');  // the size libtiff writes its reason into
    if (TIFFRGBAImageBegin(&image, tiff, 0, refusal.data()) == 0) {
      if (!state.failed) {
        state.failed = true;
        state.message = tidyMessage(refusal.substr(0, refusal.find('\0')));
      }
      decoded = false;
    } else {
      // The raster in the order the rows are stored, as for every other picture: the orientation
      // is applied afterwards.
      uint16_t stored = ORIENTATION_TOPLEFT;
      TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &stored);
      image.req_orientation = stored;
      auto* raster = reinterpret_cast<uint32_t*>(state.band.data());
      decoded = TIFFRGBAImageGet(&image, raster, state.storedWidth, state.storedHeight) != 0;
      TIFFRGBAImageEnd(&image);
      // Each pixel as red, green, blue, alpha bytes, in place.
      const size_t pixels = static_cast<size_t>(state.storedWidth) * state.storedHeight;
      for (size_t k = 0; decoded && k < pixels; ++k) {
        uint32_t abgr = 0;
        std::memcpy(&abgr, state.band.data() + 4 * k, 4);
        const uint8_t bytes[4] = {
            static_cast<uint8_t>(TIFFGetR(abgr)), static_cast<uint8_t>(TIFFGetG(abgr)),
            static_cast<uint8_t>(TIFFGetB(abgr)), static_cast<uint8_t>(TIFFGetA(abgr))};
        std::memcpy(state.band.data() + 4 * k, bytes, 4);
      }
    }
  } else if (!state.tiled && !state.separate) {
    const auto wanted = static_cast<tmsize_t>(rows * state.storedRowBytes);
    decoded = TIFFReadEncodedStrip(tiff, index, state.band.data(), wanted) == wanted;
  } else if (!state.tiled) {
    const auto wanted = static_cast<tmsize_t>(rows * state.planeRowBytes);
    for (uint16_t plane = 0; decoded && plane < state.samples; ++plane) {
      const uint32_t strip = plane * state.stripsPerPlane + index;
      decoded = TIFFReadEncodedStrip(tiff, strip, state.piece.data(), wanted) == wanted;
      if (decoded) {
        interleavePlane(state, state.piece.data(), state.planeRowBytes, rows, 0, state.storedWidth,
                        plane);
      }
    }
  } else {
    const uint16_t planes = state.separate ? state.samples : 1;
    const auto wanted = static_cast<tmsize_t>(state.pieceBytes);
    for (uint32_t x = 0; decoded && x < state.storedWidth; x += state.tileWidth) {
      const size_t columns = std::min(state.tileWidth, state.storedWidth - x);
      for (uint16_t plane = 0; decoded && plane < planes; ++plane) {
        const uint32_t tile = TIFFComputeTile(tiff, x, firstRow, 0, plane);
        decoded = TIFFReadEncodedTile(tiff, tile, state.piece.data(), wanted) == wanted;
        if (!decoded) break;
        if (state.separate) {
          interleavePlane(state, state.piece.data(), state.tileRowBytes, rows, x, columns, plane);
          continue;
        }
        // Tiles are a multiple of 8 bits wide (checked when opening), so each starts on a byte.
        const size_t offset = static_cast<size_t>(x) * state.samples * state.bits / 8;
        const size_t bytes = (columns * state.samples * state.bits + 7) / 8;
        for (size_t r = 0; r < rows; ++r) {
          std::memcpy(state.band.data() + r * state.storedRowBytes + offset,
                      state.piece.data() + r * state.tileRowBytes, bytes);
        }
      }
    }
  }
  state.decoding = false;
  if (!decoded || state.failed) {
    state.failed = true;
    state.loadedBand = -1;
    return false;
  }
  state.loadedBand = index;
  return true;
}

// Stored row `storedRow`, from its band, which is decoded when it is not the one loaded.
const uint8_t* storedRowPointer(TiffReadState& state, uint32_t storedRow) {
  const uint32_t index = storedRow / state.bandRows;
  if (state.loadedBand != index && !decodeBand(state, index)) return nullptr;
  return state.band.data() + static_cast<size_t>(storedRow % state.bandRows) * state.storedRowBytes;
}

// Decodes the whole stored picture into state.whole, turned as it is seen. Only for transposed
// orientations: stored row r becomes column r of the picture seen, or column width - 1 - r, and
// its pixels run down that column, or up it.
bool decodeWhole(TiffReadState& state, PixelLayout layout) {
  const auto seenWidth = static_cast<ptrdiff_t>(state.width);
  const auto pixelBytes = static_cast<ptrdiff_t>(state.pixelBytes);
  const ptrdiff_t step = state.mirrorRows ? -seenWidth : seenWidth;
  const ptrdiff_t firstRow = state.mirrorRows ? state.height - 1 : 0;
  for (uint32_t r = 0; r < state.storedHeight; ++r) {
    const uint8_t* stored = storedRowPointer(state, r);
    if (stored == nullptr) return false;
    convertRow(state, stored, state.converted.data(), layout);
    const ptrdiff_t column =
        state.mirrorColumns ? seenWidth - 1 - static_cast<ptrdiff_t>(r) : static_cast<ptrdiff_t>(r);
    ptrdiff_t at = firstRow * seenWidth + column;
    for (size_t k = 0; k < state.storedWidth; ++k, at += step) {
      std::memcpy(state.whole.data() + at * pixelBytes,
                  state.converted.data() + k * state.pixelBytes, state.pixelBytes);
    }
  }
  // The stored rows are of no further use.
  std::vector<uint8_t>().swap(state.band);
  std::vector<uint8_t>().swap(state.piece);
  state.wholeReady = true;
  return true;
}

// The next row of the picture as seen into `row`: width pixels of pixelBytes.
Status readNextRow(TiffReader& reader, uint8_t* row) {
  TiffReadState& state = *reader.state;
  if (state.nextRow >= state.height) return Status::error("no rows are left");
  const size_t rowBytes = static_cast<size_t>(state.width) * state.pixelBytes;
  if (state.transposed) {
    if (!state.wholeReady) {
      try {
        state.whole.resize(rowBytes * static_cast<size_t>(state.height));
      } catch (const std::bad_alloc&) {
        return noMemoryToRead();
      }
      if (!decodeWhole(state, reader.layout)) return libtiffRefusal(state);
    }
    std::memcpy(row, state.whole.data() + static_cast<size_t>(state.nextRow) * rowBytes, rowBytes);
  } else {
    const auto storedRow =
        static_cast<uint32_t>(state.mirrorRows ? state.height - 1 - state.nextRow : state.nextRow);
    const uint8_t* stored = storedRowPointer(state, storedRow);
    if (stored == nullptr) return libtiffRefusal(state);
    convertRow(state, stored, row, reader.layout);
    if (state.mirrorColumns) reversePixels(row, state.storedWidth, state.pixelBytes);
  }
  ++state.nextRow;
  return Status();
}

// Adds b to a, or gives the largest value when the sum would overflow.
uint64_t addBytes(uint64_t a, uint64_t b) {
  return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max()
                                                      : a + b;
}

// Reads the extra samples after `colourSamples` colour samples: at most one, alpha or of no
// meaning. Returns false when there are more than that.
bool chooseAlpha(TiffReadState& state, uint16_t colourSamples) {
  const uint16_t extra = static_cast<uint16_t>(state.samples - colourSamples);
  if (extra == 0) return true;
  if (extra > 1) return false;
  uint16_t count = 0;
  uint16_t* kinds = nullptr;
  state.alphaSample = colourSamples;
  if (TIFFGetField(state.tiff, TIFFTAG_EXTRASAMPLES, &count, &kinds) != 0 && count >= 1 &&
      kinds != nullptr) {
    if (kinds[0] == EXTRASAMPLE_ASSOCALPHA) state.alpha = Alpha::kAssociated;
    if (kinds[0] == EXTRASAMPLE_UNASSALPHA) state.alpha = Alpha::kUnassociated;
  }
  return true;
}

std::string samplesText(uint16_t samples) {
  return std::to_string(samples) + (samples == 1 ? " sample" : " samples");
}

// Reads the picture's kind from the open directory into `state`. Returns a refusal, or success.
Status chooseKind(TiffReadState& state, ImageRole role) {
  TIFF* tiff = state.tiff;
  uint16_t format = SAMPLEFORMAT_UINT;
  uint16_t photometric = 0;
  uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &state.bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &state.samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  if (TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) == 0) {
    return Status::error("the photometric interpretation is missing");
  }
  if (TIFFIsCODECConfigured(compression) == 0) {
    return Status::error("compression scheme " + std::to_string(compression) + " is not available");
  }
  const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
  state.minIsWhite = photometric == PHOTOMETRIC_MINISWHITE;

  if (format == SAMPLEFORMAT_IEEEFP) {
    if (state.bits != 32) {
      return Status::error(std::to_string(state.bits) + "-bit float samples are not read");
    }
    const bool rgb = photometric == PHOTOMETRIC_RGB;
    if ((!grey && !rgb) || state.samples != (rgb ? 3 : 1)) {
      return Status::error("float pixels of " + samplesText(state.samples) + " are not read");
    }
    if (role != ImageRole::kHeight) {
      return Status::error("float samples are read only in a height map");
    }
    // As stored, which is min-is-black or not: a later stage maps float depth.
    state.minIsWhite = false;
    state.floatSamples = true;
    state.colour = rgb ? Colour::kRgb : Colour::kGrey;
    return Status();
  }
  if (format == SAMPLEFORMAT_INT) return Status::error("signed integer samples are not read");
  if (format != SAMPLEFORMAT_UINT && format != SAMPLEFORMAT_VOID) {
    return Status::error("sample format " + std::to_string(format) + " is not read");
  }
  if (state.bits != 1 && state.bits != 2 && state.bits != 4 && state.bits != 8 &&
      state.bits != 16) {
    return Status::error(std::to_string(state.bits) + "-bit samples are not read");
  }

  if (photometric == PHOTOMETRIC_YCBCR && compression == COMPRESSION_JPEG && state.bits == 8) {
    // libjpeg turns the colours back into RGB, upsampled.
    if (TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB) == 0) {
      return libtiffRefusal(state);
    }
    photometric = PHOTOMETRIC_RGB;
  }
  if (grey || photometric == PHOTOMETRIC_RGB) {
    state.colour = grey ? Colour::kGrey : Colour::kRgb;
    const uint16_t colourSamples = grey ? 1 : 3;
    if (state.samples < colourSamples || !chooseAlpha(state, colourSamples)) {
      return Status::error(std::string(grey ? "grey" : "RGB") + " pixels of " +
                           samplesText(state.samples) + " are not read");
    }
    return Status();
  }
  if (photometric == PHOTOMETRIC_PALETTE) {
    state.colour = Colour::kPalette;
    if (state.samples != 1) {
      return Status::error("palette pixels of " + samplesText(state.samples) + " are not read");
    }
    if (state.bits > 8) return Status::error("16-bit colour indexes are not read");
    if (!preparePalette(state)) return Status::error("the colour map is missing");
    return Status();
  }
  // Any other colour space, if libtiff's RGBA conversion takes it, as 8-bit red, green, blue and
  // premultiplied alpha.
  std::string refusal(1024, '\0');  // the size libtiff writes its reason into
  if (TIFFRGBAImageOK(tiff, refusal.data()) == 0) {
    return Status::error("photometric interpretation " + std::to_string(photometric) +
                         " is not read");
  }
  state.rgbaImage = true;
  state.colour = Colour::kRgb;
  state.alpha = Alpha::kAssociated;
  state.alphaSample = 3;
  return Status();
}

// Reads how the stored rows are laid out into strips or tiles, and checks that each strip or
// tile lies inside the file.
Status chooseBands(TiffReadState& state) {
  TIFF* tiff = state.tiff;
  uint16_t planar = PLANARCONFIG_CONTIG;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  const uint64_t width = state.storedWidth;
  if (state.rgbaImage) {
    // One band: the whole raster, four bytes a pixel.
    state.samples = 4;
    state.bits = 8;
    state.bandRows = state.storedHeight;
    state.storedRowBytes = static_cast<size_t>(width) * 4;
    return Status();
  }
  state.separate = planar == PLANARCONFIG_SEPARATE && state.samples > 1;
  if (state.separate && state.bits < 8) {
    return Status::error("separate planes of " + std::to_string(state.bits) +
                         "-bit samples are not read");
  }
  state.storedRowBytes = static_cast<size_t>((width * state.samples * state.bits + 7) / 8);
  state.planeRowBytes = static_cast<size_t>((width * state.bits + 7) / 8);
  const uint64_t scanline = TIFFScanlineSize64(tiff);
  if (scanline != (state.separate ? state.planeRowBytes : state.storedRowBytes)) {
    return state.failed ? libtiffRefusal(state) : Status::error("unexpected row layout");
  }
  state.tiled = TIFFIsTiled(tiff) != 0;
  uint32_t count = 0;
  if (state.tiled) {
    uint32_t tileLength = 0;
    TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &state.tileWidth);
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileLength);
    const uint64_t tileBits =
        uint64_t{state.tileWidth} * (state.separate ? 1u : state.samples) * state.bits;
    if (state.tileWidth == 0 || tileLength == 0 || tileBits % 8 != 0) {
      return Status::error("tiles of " + sizeText(state.tileWidth, tileLength) +
                           " pixels are not read");
    }
    state.bandRows = tileLength;
    state.tileRowBytes = static_cast<size_t>(tileBits / 8);
    state.pieceBytes = static_cast<size_t>(TIFFTileSize64(tiff));
    if (state.pieceBytes != state.tileRowBytes * tileLength) {
      return state.failed ? libtiffRefusal(state) : Status::error("unexpected tile layout");
    }
    count = TIFFNumberOfTiles(tiff);
  } else {
    uint32_t rowsPerStrip = state.storedHeight;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    state.bandRows = std::clamp(rowsPerStrip, 1u, state.storedHeight);
    state.stripsPerPlane = (state.storedHeight - 1) / state.bandRows + 1;
    state.pieceBytes = state.separate ? state.planeRowBytes * state.bandRows : 0;
    count = TIFFNumberOfStrips(tiff);
  }
  // A strip or tile past the end of the file belongs to a file cut short: refused before the
  // pixels are read. The check needs the file's size, which a stream may not tell.
  if (state.stream.size > 0) {
    for (uint32_t i = 0; i < count; ++i) {
      const uint64_t offset = TIFFGetStrileOffset(tiff, i);
      const uint64_t bytes = TIFFGetStrileByteCount(tiff, i);
      if (bytes > 0 && (offset > state.stream.size || bytes > state.stream.size - offset)) {
        return Status::error(std::string(state.tiled ? "tile " : "strip ") + std::to_string(i) +
                             " lies past the end of the file");
      }
    }
  }
  return Status();
}

}  // namespace

bool hasTiffSignature(const uint8_t* bytes, size_t size) {
  if (size < 4) return false;
  const bool little =
      bytes[0] == 'I' && bytes[1] == 'I' && bytes[3] == 0 && (bytes[2] == 42 || bytes[2] == 43);
  const bool big =
      bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0 && (bytes[3] == 42 || bytes[3] == 43);
  return little || big;
}

TiffReader::TiffReader() = default;
TiffReader::~TiffReader() = default;

Status openTiffReader(TiffReader& reader, std::FILE* file, ImageRole role, size_t maxBytes) {
  reader.state.reset();
  reader.width = 0;
  reader.height = 0;
  reader.layout = PixelLayout::kBgr;
  reader.rowBytes = 0;
  reader.floatSamples = false;
  try {
    reader.state = std::make_unique<TiffReadState>();
  } catch (const std::bad_alloc&) {
    return noMemoryToRead();
  }
  TiffReadState& state = *reader.state;
  state.role = role;
  state.stream.file = file;
  state.stream.start = ftello(file);
  state.stream.size = bytesToEnd(file, state.stream.start);
  if (state.stream.start < 0) return Status::error("the file can't be read from its start");

  const std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
  if (!options) return noMemoryToRead();
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), onTiffError, &state);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), onTiffWarning, &state);
  // libtiff's own buffers (the strip and tile tables, a compressed strip) stay within the limit.
  TIFFOpenOptionsSetMaxSingleMemAlloc(
      options.get(), static_cast<tmsize_t>(std::min<size_t>(
                         maxBytes, static_cast<size_t>(std::numeric_limits<tmsize_t>::max()))));
  // "m": no memory mapping, which the client procs do not give anyway.
  state.tiff = TIFFClientOpenExt("", "rm", &state.stream, readProc, writeProc, seekProc, closeProc,
                                 sizeProc, mapProc, unmapProc, options.get());
  if (state.tiff == nullptr) return libtiffRefusal(state);

  TIFF* tiff = state.tiff;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &state.storedWidth);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &state.storedHeight);
  // libtiff refuses a picture of no pixels itself; the arithmetic below relies on it.
  if (state.storedWidth == 0 || state.storedHeight == 0) {
    return Status::error("the picture is " + sizeText(state.storedWidth, state.storedHeight) +
                         " pixels, with none to read");
  }
  if (state.storedWidth > kMaxDimension || state.storedHeight > kMaxDimension) {
    return Status::error(oversizeDetail(state.storedWidth, state.storedHeight));
  }
  uint16_t orientation = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
  if (orientation < ORIENTATION_TOPLEFT || orientation > ORIENTATION_LEFTBOT) {
    orientation = ORIENTATION_TOPLEFT;
  }
  state.transposed = orientation >= ORIENTATION_LEFTTOP;
  state.mirrorColumns = orientation == ORIENTATION_TOPRIGHT ||
                        orientation == ORIENTATION_BOTRIGHT ||
                        orientation == ORIENTATION_RIGHTTOP || orientation == ORIENTATION_RIGHTBOT;
  state.mirrorRows = orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_BOTLEFT ||
                     orientation == ORIENTATION_RIGHTBOT || orientation == ORIENTATION_LEFTBOT;

  if (Status kind = chooseKind(state, role); !kind.ok()) return kind;
  if (Status bands = chooseBands(state); !bands.ok()) return bands;

  PixelLayout layout = PixelLayout::kBgr;
  if (state.floatSamples) {
    layout = PixelLayout::kGrey16;
    state.pixelBytes = sizeof(float);
  } else {
    if (role == ImageRole::kHeight && state.colour == Colour::kGrey) {
      layout = state.bits == 16 ? PixelLayout::kGrey16 : PixelLayout::kGrey8;
    }
    state.pixelBytes = static_cast<size_t>(bytesPerPixel(layout));
  }
  state.width = static_cast<int32_t>(state.transposed ? state.storedHeight : state.storedWidth);
  state.height = static_cast<int32_t>(state.transposed ? state.storedWidth : state.storedHeight);

  // Every buffer of the reader (a band of stored rows, a transposed picture whole) must fit the
  // memory there is, and with the decoded picture the file's budget: a strip of a few compressed
  // bytes may claim a large picture. The sizes stay far below 2^64: 65535^2 pixels of at most 16
  // bytes.
  const uint64_t pixels = uint64_t{state.storedWidth} * state.storedHeight;
  const uint64_t pictureBytes = pixels * state.pixelBytes;
  const uint64_t bandBytes = uint64_t{state.storedRowBytes} * state.bandRows;
  const uint64_t unpackedBytes =
      state.floatSamples ? 0 : uint64_t{state.storedWidth} * state.samples * sizeof(uint16_t);
  const uint64_t convertedBytes =
      state.transposed ? uint64_t{state.storedWidth} * state.pixelBytes : 0;
  uint64_t buffers = addBytes(bandBytes, state.pieceBytes);
  buffers = addBytes(buffers, unpackedBytes);
  buffers = addBytes(buffers, convertedBytes);
  if (state.transposed) buffers = addBytes(buffers, pictureBytes);
  const uint64_t claimed = addBytes(pictureBytes, buffers);
  DecodeLimits limits;
  limits.maxBytes = maxBytes;
  if (Status status = readMemoryStatus(state.storedWidth, state.storedHeight,
                                       static_cast<size_t>(claimed), static_cast<size_t>(buffers),
                                       static_cast<size_t>(state.stream.size), limits);
      !status.ok()) {
    return status;
  }
  try {
    state.band.resize(static_cast<size_t>(bandBytes));
    state.piece.resize(state.pieceBytes);
    state.unpacked.resize(static_cast<size_t>(unpackedBytes / sizeof(uint16_t)));
    state.converted.resize(static_cast<size_t>(convertedBytes));
  } catch (const std::bad_alloc&) {
    return noMemoryToRead();
  }

  reader.width = state.width;
  reader.height = state.height;
  reader.layout = layout;
  reader.rowBytes = reader.width * bytesPerPixel(layout);
  reader.bufferBytes = static_cast<size_t>(buffers);
  reader.floatSamples = state.floatSamples;
  return Status();
}

bool tiffReaderHoldsPicture(const TiffReader& reader) {
  return reader.state->transposed || reader.state->rgbaImage;
}

Status readTiffRow(TiffReader& reader, uint8_t* row) {
  if (reader.floatSamples) return Status::error("float samples are read only as floats");
  return readNextRow(reader, row);
}

Status readTiffFloatRow(TiffReader& reader, float* row) {
  if (!reader.floatSamples) return Status::error("the samples are not floats");
  return readNextRow(reader, reinterpret_cast<uint8_t*>(row));
}

Status finishTiffReader(TiffReader& reader) {
  TiffReadState& state = *reader.state;
  std::vector<uint8_t>().swap(state.band);
  std::vector<uint8_t>().swap(state.piece);
  std::vector<uint8_t>().swap(state.whole);
  return Status();
}

Status readTiffImage(Image& image, std::FILE* file, ImageRole role, size_t maxBytes) {
  TiffReader reader;
  if (Status status = openTiffReader(reader, file, role, maxBytes); !status.ok()) return status;
  if (reader.floatSamples) return Status::error("float samples are read only as floats");
  const size_t rowBytes = static_cast<size_t>(reader.rowBytes);
  DecodeLimits limits;
  limits.maxBytes = maxBytes;
  if (!wholePictureFits(rowBytes * static_cast<size_t>(reader.height), reader.bufferBytes,
                        limits)) {
    return noMemoryToRead();
  }
  std::vector<uint8_t> pixels;
  try {
    // Reserved, and filled row by row: a file cut short costs only the rows it holds.
    pixels.reserve(rowBytes * static_cast<size_t>(reader.height));
  } catch (const std::bad_alloc&) {
    return noMemoryToRead();
  }
  for (int32_t r = 0; r < reader.height; ++r) {
    pixels.resize(pixels.size() + rowBytes);
    if (Status status = readTiffRow(reader, pixels.data() + pixels.size() - rowBytes);
        !status.ok()) {
      return status;
    }
  }
  if (Status status = finishTiffReader(reader); !status.ok()) return status;
  image.width = reader.width;
  image.height = reader.height;
  image.layout = reader.layout;
  image.rowBytes = reader.rowBytes;
  image.pixels = std::move(pixels);
  return Status();
}
