#include "formats/netpbm/netpbm_reader.h"

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "formats/decoding.h"
#include "formats/netpbm/netpbm_header.h"
#include "image/alpha.h"

namespace {

constexpr uint32_t kMaxDimension = kMaxImageDimension;
constexpr uint32_t kMaxMaxval = 65535;
// A PAM header line holds a keyword and a short value; comment lines may be longer, and are
// skipped whole without being kept.
constexpr size_t kPamLineBytes = 256;

// How the samples of a raster are stored.
enum class Raster : uint8_t {
  kPlainBits,     // P1: a '0' or '1' per pixel, whitespace and comments between them allowed
  kPlainSamples,  // P2, P3: decimal samples between whitespace and comments
  kPackedBits,    // P4: 8 pixels a byte, the first in the high bit; each row ends on a byte
  kRawSamples,    // P5, P6, P7: a byte per sample up to maxval 255, else two, high byte first
};

// The first picture's header, as read.
struct Header {
  Raster raster = Raster::kRawSamples;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t channels = 1;  // samples per pixel: grey, grey and alpha, red green blue, and alpha
  uint32_t maxval = 1;    // PBM's bits are samples of maxval 1, 1 for white
};

struct TupleType {
  const char* name;
  uint32_t channels;
};

constexpr TupleType kTupleTypes[] = {
    {"GRAYSCALE", 1}, {"GRAYSCALE_ALPHA", 2}, {"RGB", 3},
    {"RGB_ALPHA", 4}, {"BLACKANDWHITE", 1},   {"BLACKANDWHITE_ALPHA", 2},
};

// Reads the header of a P1 to P6 file after its magic number, whose digit is `kind`.
std::string readPnmHeader(std::FILE* file, char kind, Header& header) {
  const bool bits = kind == '1' || kind == '4';
  const bool plain = kind <= '3';
  header.raster = bits ? (plain ? Raster::kPlainBits : Raster::kPackedBits)
                       : (plain ? Raster::kPlainSamples : Raster::kRawSamples);
  header.channels = kind == '3' || kind == '6' ? 3 : 1;
  std::string problem = readHeaderNumber(file, true, "width", 1, kMaxDimension, header.width);
  if (problem.empty())
    problem = readHeaderNumber(file, true, "height", 1, kMaxDimension, header.height);
  if (problem.empty() && !bits)
    problem = readHeaderNumber(file, true, "maxval", 1, kMaxMaxval, header.maxval);
  return problem;
}

void trimSpace(std::string& text) {
  size_t end = text.size();
  while (end > 0 && isNetpbmSpace(static_cast<unsigned char>(text[end - 1]))) --end;
  size_t start = 0;
  while (start < end && isNetpbmSpace(static_cast<unsigned char>(text[start]))) ++start;
  text = text.substr(start, end - start);
}

// Reads one line of a PAM header into `line`, its line feed dropped, and tells whether it held
// more than kPamLineBytes bytes (the rest is skipped). False when the file ends first.
bool readPamLine(std::FILE* file, std::string& line, bool& tooLong) {
  line.clear();
  tooLong = false;
  for (int c = std::getc(file); c != '\n'; c = std::getc(file)) {
    if (c == EOF) return false;
    if (line.size() < kPamLineBytes) {
      line.push_back(static_cast<char>(c));
    } else {
      tooLong = true;
    }
  }
  return true;
}

// The value of a PAM number line: given once.
struct PamField {
  const char* keyword;
  const char* name;  // in messages
  bool given = false;
  std::string value;
};

// Reads the lines of a PAM header after "P7\n", up to and including ENDHDR's, then checks them.
std::string readPamHeader(std::FILE* file, Header& header) {
  PamField fields[] = {{"WIDTH", "width", false, {}},
                       {"HEIGHT", "height", false, {}},
                       {"DEPTH", "depth", false, {}},
                       {"MAXVAL", "maxval", false, {}}};
  std::string tupleType;
  bool hasTupleType = false;
  std::string line;
  bool tooLong = false;
  for (;;) {
    if (!readPamLine(file, line, tooLong)) return kNetpbmTooShort;
    trimSpace(line);
    if (line.empty() || line[0] == '#') continue;
    if (tooLong) return "a header line is longer than " + std::to_string(kPamLineBytes) + " bytes";
    size_t split = 0;
    while (split < line.size() && !isNetpbmSpace(static_cast<unsigned char>(line[split]))) ++split;
    const std::string keyword = line.substr(0, split);
    std::string value = line.substr(split);
    trimSpace(value);
    if (keyword == "ENDHDR") break;
    if (keyword == "TUPLTYPE") {
      // Several TUPLTYPE lines make one type, their values joined by spaces.
      if (hasTupleType) tupleType += ' ';
      tupleType += value;
      hasTupleType = true;
      if (tupleType.size() > kPamLineBytes) return "the tuple type is too long";
      continue;
    }
    PamField* field = nullptr;
    for (PamField& candidate : fields) {
      if (keyword == candidate.keyword) field = &candidate;
    }
    if (field == nullptr) return "unknown header line '" + shownToken(tokenOfText(line)) + "'";
    if (field->given) return "the header has two " + keyword + " lines";
    field->given = true;
    field->value = std::move(value);
  }

  for (const PamField& field : fields) {
    if (!field.given) return std::string("the header has no ") + field.keyword + " line";
  }
  uint32_t depth = 0;
  // Without a tuple type the depth alone says what the planes are.
  const uint32_t fewestPlanes = hasTupleType ? 0 : 1;
  const uint32_t mostPlanes = hasTupleType ? UINT32_MAX : 4;
  const struct {
    const PamField& field;
    uint32_t low;
    uint32_t high;
    uint32_t& value;
  } checks[] = {{fields[0], 1, kMaxDimension, header.width},
                {fields[1], 1, kMaxDimension, header.height},
                {fields[2], fewestPlanes, mostPlanes, depth},
                {fields[3], 1, kMaxMaxval, header.maxval}};
  for (const auto& check : checks) {
    const std::string problem = readNumberField(check.field.name, tokenOfText(check.field.value),
                                                check.low, check.high, check.value);
    if (!problem.empty()) return problem;
  }
  header.raster = Raster::kRawSamples;
  header.channels = depth;
  if (!hasTupleType) return std::string();
  for (const TupleType& known : kTupleTypes) {
    if (tupleType != known.name) continue;
    if (depth != known.channels) {
      return "tuple type " + tupleType + " needs depth " + std::to_string(known.channels) +
             ", not " + std::to_string(depth);
    }
    return std::string();
  }
  return "unknown tuple type '" + shownToken(tokenOfText(tupleType)) + "'";
}

// Reads the magic number and the header of the file's first picture.
std::string readHeader(std::FILE* file, Header& header) {
  const int p = std::getc(file);
  const int kind = std::getc(file);
  if (kind == EOF) return kNetpbmTooShort;
  if (p != 'P' || kind < '1' || kind > '7') return "not a PBM, PGM, PPM or PAM file";
  const int next = std::getc(file);
  if (next == EOF) return kNetpbmTooShort;
  if (kind == '7') {
    if (next != '\n') return "P7 is not on a line of its own";
    return readPamHeader(file, header);
  }
  if (next == '#') {
    std::ungetc(next, file);
  } else if (!isNetpbmSpace(next)) {
    return "not a PBM, PGM, PPM or PAM file";
  }
  return readPnmHeader(file, static_cast<char>(kind), header);
}

// The fewest bytes that can hold the raster.
uint64_t leastRasterBytes(const Header& header, size_t fileRowBytes) {
  const uint64_t pixels = uint64_t{header.width} * header.height;
  switch (header.raster) {
    case Raster::kPlainBits:
      return pixels;  // digits need no whitespace between them
    case Raster::kPlainSamples:
      return 2 * pixels * header.channels - 1;  // a digit each, whitespace between them
    case Raster::kPackedBits:
    case Raster::kRawSamples:
      break;
  }
  return uint64_t{fileRowBytes} * header.height;
}

// v of 0..maxval on 0..top, rounded to the nearest.
inline uint32_t scaled(uint32_t v, uint32_t maxval, uint32_t top) {
  return maxval == top ? v : (v * top + maxval / 2) / maxval;
}

}  // namespace

struct NetpbmReadState {
  std::FILE* file = nullptr;
  ImageRole role = ImageRole::kHeight;
  Header header;
  size_t fileRowBytes = 0;        // bytes of a raw row in the file; 0 for a plain raster
  std::vector<uint8_t> fileRow;   // one raw row as the file holds it
  std::vector<uint16_t> samples;  // one row of samples, width * channels
  HeaderToken token;              // the sample being read from a plain raster
  int32_t nextRow = 0;
};

namespace {

Status aboveMaxval(const std::string& sample, uint32_t maxval) {
  return Status::error("sample " + sample + " is above maxval " + std::to_string(maxval));
}

// Reads the next row of the raster into state.samples, PBM's bits as samples of maxval 1.
Status readSamples(NetpbmReadState& state, uint32_t width) {
  const Header& header = state.header;
  uint16_t* samples = state.samples.data();
  const size_t count = state.samples.size();
  switch (header.raster) {
    case Raster::kPlainBits:
      for (size_t k = 0; k < count; ++k) {
        const int c = skipNetpbmSpace(state.file, true);
        if (c == EOF) return Status::error(kNetpbmTooShort);
        if (c != '0' && c != '1') {
          state.token.text.assign(1, static_cast<char>(c));
          state.token.cut = false;
          return Status::error("pixel '" + shownToken(state.token) + "' is not 0 or 1");
        }
        samples[k] = c == '0' ? 1 : 0;
      }
      return Status();
    case Raster::kPlainSamples:
      for (size_t k = 0; k < count; ++k) {
        readNetpbmToken(state.file, true, state.token);
        if (state.token.text.empty()) return Status::error(kNetpbmTooShort);
        uint32_t value = 0;
        if (!decimalValue(state.token, value)) {
          return Status::error("sample '" + shownToken(state.token) + "' is not a number");
        }
        if (value > header.maxval) return aboveMaxval(shownToken(state.token), header.maxval);
        samples[k] = static_cast<uint16_t>(value);
      }
      return Status();
    case Raster::kPackedBits:
    case Raster::kRawSamples:
      break;
  }
  const uint8_t* bytes = state.fileRow.data();
  if (std::fread(state.fileRow.data(), 1, state.fileRowBytes, state.file) != state.fileRowBytes) {
    return Status::error(kNetpbmTooShort);
  }
  if (header.raster == Raster::kPackedBits) {
    for (uint32_t x = 0; x < width; ++x) {
      samples[x] = ((bytes[x >> 3] >> (7 - (x & 7))) & 1) != 0 ? 0 : 1;
    }
    return Status();
  }
  if (header.maxval > 255) {
    for (size_t k = 0; k < count; ++k)
      samples[k] = static_cast<uint16_t>(bytes[2 * k] << 8 | bytes[2 * k + 1]);
  } else {
    for (size_t k = 0; k < count; ++k) samples[k] = bytes[k];
  }
  if (header.maxval != 255 && header.maxval != 65535) {
    for (size_t k = 0; k < count; ++k) {
      if (samples[k] > header.maxval) return aboveMaxval(std::to_string(samples[k]), header.maxval);
    }
  }
  return Status();
}

// Turns a row of samples into a row of `layout`.
void convertSamples(const NetpbmReadState& state, uint32_t width, PixelLayout layout,
                    uint8_t* row) {
  const uint16_t* s = state.samples.data();
  const uint32_t maxval = state.header.maxval;
  const ImageRole role = state.role;
  const auto to8 = [maxval](uint32_t v) { return static_cast<uint8_t>(scaled(v, maxval, 255)); };
  switch (layout) {
    case PixelLayout::kGrey16:
      for (uint32_t x = 0; x < width; ++x) {
        uint32_t grey = scaled(s[x * state.header.channels], maxval, 65535);
        if (state.header.channels == 2)
          grey = compositeWord(grey, scaled(s[2 * x + 1], maxval, 65535), role);
        row[2 * x] = static_cast<uint8_t>(grey & 0xFF);
        row[2 * x + 1] = static_cast<uint8_t>(grey >> 8);
      }
      return;
    case PixelLayout::kGrey8:
      if (state.header.channels == 2) {
        for (uint32_t x = 0; x < width; ++x)
          row[x] = compositeByte(to8(s[2 * x]), to8(s[2 * x + 1]), role);
      } else {
        for (uint32_t x = 0; x < width; ++x) row[x] = to8(s[x]);
      }
      return;
    case PixelLayout::kBgr:
    case PixelLayout::kGrey24:
      break;
  }
  for (uint32_t x = 0; x < width; ++x) {
    uint8_t* out = row + 3 * x;
    switch (state.header.channels) {
      case 1:
        out[0] = out[1] = out[2] = to8(s[x]);
        break;
      case 2:
        out[0] = out[1] = out[2] = compositeByte(to8(s[2 * x]), to8(s[2 * x + 1]), role);
        break;
      case 3:
        out[0] = to8(s[3 * x + 2]);
        out[1] = to8(s[3 * x + 1]);
        out[2] = to8(s[3 * x]);
        break;
      default: {
        const uint32_t alpha = to8(s[4 * x + 3]);
        out[0] = compositeByte(to8(s[4 * x + 2]), alpha, role);
        out[1] = compositeByte(to8(s[4 * x + 1]), alpha, role);
        out[2] = compositeByte(to8(s[4 * x]), alpha, role);
        break;
      }
    }
  }
}

}  // namespace

bool hasNetpbmSignature(const uint8_t* bytes, size_t size) {
  if (size < 3 || bytes[0] != 'P') return false;
  if (bytes[1] == '7') return bytes[2] == '\n';
  return bytes[1] >= '1' && bytes[1] <= '6' && (isNetpbmSpace(bytes[2]) || bytes[2] == '#');
}

NetpbmReader::NetpbmReader() = default;
NetpbmReader::~NetpbmReader() = default;

Status openNetpbmReader(NetpbmReader& reader, std::FILE* file, ImageRole role, size_t maxBytes) {
  reader.state.reset();
  Header header;
  const std::string problem = readHeader(file, header);
  if (!problem.empty()) return Status::error(problem);

  const size_t rowSamples = size_t{header.width} * header.channels;
  size_t fileRowBytes = 0;
  if (header.raster == Raster::kPackedBits) fileRowBytes = (header.width + 7) / 8;
  if (header.raster == Raster::kRawSamples)
    fileRowBytes = rowSamples * (header.maxval > 255 ? 2 : 1);
  if (!fileMayHold(file, leastRasterBytes(header, fileRowBytes))) {
    return Status::error(fileTooShortFor(header.width, header.height));
  }

  const bool grey = header.channels <= 2;
  PixelLayout layout = PixelLayout::kBgr;
  if (grey && role == ImageRole::kHeight) {
    layout = header.maxval > 255 ? PixelLayout::kGrey16 : PixelLayout::kGrey8;
  }
  const size_t rowBytes = size_t{header.width} * static_cast<size_t>(bytesPerPixel(layout));
  // The row buffers, which the reader holds; the whole picture is counted where it is held. (The
  // file holds a byte, or a bit, of every sample: the picture is within the file's budget.)
  const size_t bufferBytes = fileRowBytes + rowSamples * sizeof(uint16_t) + kTokenTextBytes;
  if (bufferBytes > maxBytes) return noMemoryToRead();
  try {
    auto state = std::make_unique<NetpbmReadState>();
    state->fileRow.resize(fileRowBytes);
    state->samples.resize(rowSamples);
    state->token.text.reserve(kTokenTextBytes);
    reader.state = std::move(state);
  } catch (const std::bad_alloc&) {
    return noMemoryToRead();
  }
  NetpbmReadState& state = *reader.state;
  state.file = file;
  state.role = role;
  state.header = header;
  state.fileRowBytes = fileRowBytes;
  reader.width = static_cast<int32_t>(header.width);
  reader.height = static_cast<int32_t>(header.height);
  reader.layout = layout;
  reader.rowBytes = static_cast<int32_t>(rowBytes);
  reader.bufferBytes = bufferBytes;
  return Status();
}

bool netpbmReaderHoldsPicture(const NetpbmReader&) { return false; }

Status readNetpbmRow(NetpbmReader& reader, uint8_t* row) {
  NetpbmReadState& state = *reader.state;
  const auto width = static_cast<uint32_t>(reader.width);
  Status status = readSamples(state, width);
  if (!status.ok()) return status;
  convertSamples(state, width, reader.layout, row);
  ++state.nextRow;
  return Status();
}

Status finishNetpbmReader(NetpbmReader& reader) {
  const int32_t read = reader.state->nextRow;
  if (read != reader.height) {
    return Status::error(rowsLeftUnread(read, reader.height));
  }
  return Status();
}

Status readNetpbmImage(Image& image, std::FILE* file, ImageRole role, size_t maxBytes) {
  NetpbmReader reader;
  Status status = openNetpbmReader(reader, file, role, maxBytes);
  if (!status.ok()) return status;
  const auto rowBytes = static_cast<size_t>(reader.rowBytes);
  const size_t pictureBytes = rowBytes * static_cast<size_t>(reader.height);
  if (pictureBytes > maxBytes || reader.bufferBytes > maxBytes - pictureBytes) {
    return noMemoryToRead();
  }
  std::vector<uint8_t> pixels;
  try {
    // Reserved, not filled: a file cut short costs only the rows it holds.
    pixels.reserve(rowBytes * static_cast<size_t>(reader.height));
  } catch (const std::bad_alloc&) {
    return noMemoryToRead();
  }
  for (int32_t r = 0; r < reader.height; ++r) {
    pixels.resize(pixels.size() + rowBytes);
    status = readNetpbmRow(reader, pixels.data() + pixels.size() - rowBytes);
    if (!status.ok()) return status;
  }
  status = finishNetpbmReader(reader);
  if (!status.ok()) return status;
  image.width = reader.width;
  image.height = reader.height;
  image.layout = reader.layout;
  image.rowBytes = reader.rowBytes;
  image.pixels = std::move(pixels);
  return Status();
}
