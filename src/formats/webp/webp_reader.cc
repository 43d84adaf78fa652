#include "formats/webp/webp_reader.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "formats/decoding.h"
#include "image/alpha.h"

namespace {

constexpr size_t kRiffHeaderBytes = 12;  // "RIFF", the size of what follows (32 bits), "WEBP"

// The demuxer of an animation and the decoder that composes its frames, freed together.
struct AnimDecoderDeleter {
  void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};
using AnimDecoderPtr = std::unique_ptr<WebPAnimDecoder, AnimDecoderDeleter>;

uint32_t littleEndian32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// What a libwebp status says of the file; `stage` is "header" or "picture".
Status refuseForLibwebp(VP8StatusCode code, const char* stage) {
  switch (code) {
    case VP8_STATUS_OUT_OF_MEMORY:
      return noMemoryToRead();
    case VP8_STATUS_NOT_ENOUGH_DATA:
      return Status::error(std::string("the ") + stage + " data is cut short");
    case VP8_STATUS_UNSUPPORTED_FEATURE:
      return Status::error(std::string("the ") + stage + " uses a feature libwebp does not read");
    case VP8_STATUS_BITSTREAM_ERROR:
      return Status::error(std::string("broken ") + stage + " data");
    default:
      return Status::error(std::string("libwebp could not decode the ") + stage + " (status " +
                           std::to_string(static_cast<int>(code)) + ")");
  }
}

// Whether every chunk of the RIFF data lies within it; libwebp calls a chunk that is cut short
// broken, whatever the reason. The pad byte after a chunk of odd size may be missing at the end.
bool chunksFit(const std::vector<uint8_t>& data) {
  for (size_t at = kRiffHeaderBytes; at < data.size();) {
    if (data.size() - at < 8) return false;
    const size_t size = littleEndian32(data.data() + at + 4);
    if (size > data.size() - at - 8) return false;
    at += 8 + size + (size & 1);
  }
  return true;
}

}  // namespace

struct WebpReadState {
  ImageRole role = ImageRole::kHeight;
  std::vector<uint8_t> data;     // the RIFF data, until the picture is decoded
  bool alpha = false;            // the picture is decoded to blue, green, red, alpha
  bool animation = false;        // the first frame comes through the animation decoder
  std::vector<uint8_t> picture;  // a still picture, decoded
  AnimDecoderPtr animDecoder;    // an animation's decoder, which owns the canvas
  uint8_t* rows = nullptr;       // the decoded picture's first row, in `picture` or the canvas
  size_t stride = 0;             // bytes from one decoded row to the next
  int32_t nextRow = 0;
};

namespace {

// Decodes a still picture into state.picture, as blue, green, red, with alpha when it has some.
Status decodeStill(WebpReadState& state, int32_t width, int32_t height) {
  const size_t pixelBytes = state.alpha ? 4 : 3;
  state.stride = static_cast<size_t>(width) * pixelBytes;
  try {
    state.picture.resize(state.stride * static_cast<size_t>(height));
  } catch (const std::bad_alloc&) {
    return noMemoryToRead();
  }
  WebPDecoderConfig config;
  if (WebPInitDecoderConfig(&config) == 0) return Status::error("libwebp's version does not match");
  config.output.colorspace = state.alpha ? MODE_BGRA : MODE_BGR;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = state.picture.data();
  config.output.u.RGBA.stride = static_cast<int>(state.stride);
  config.output.u.RGBA.size = state.picture.size();
  const VP8StatusCode code = WebPDecode(state.data.data(), state.data.size(), &config);
  WebPFreeDecBuffer(&config.output);
  if (code != VP8_STATUS_OK) return refuseForLibwebp(code, "picture");
  state.rows = state.picture.data();
  std::vector<uint8_t>().swap(state.data);
  return Status();
}

// Composes the first frame of an animation on its canvas, as blue, green, red, alpha. The canvas
// starts transparent, whatever background colour the file asks for, so that the frame's
// transparent parts are flattened over the role's background like any other alpha.
Status decodeFirstFrame(WebpReadState& state, int32_t width) {
  WebPAnimDecoderOptions options;
  if (WebPAnimDecoderOptionsInit(&options) == 0)
    return Status::error("libwebp's version does not match");
  options.color_mode = MODE_BGRA;
  options.use_threads = 0;
  WebPData data;
  data.bytes = state.data.data();
  data.size = state.data.size();
  // The demuxer checks the whole layout of chunks and frames; it gives no reason for a refusal.
  state.animDecoder.reset(WebPAnimDecoderNew(&data, &options));
  if (!state.animDecoder) return Status::error("broken animation data");
  uint8_t* canvas = nullptr;
  int timestamp = 0;
  if (WebPAnimDecoderGetNext(state.animDecoder.get(), &canvas, &timestamp) == 0)
    return Status::error("broken picture data in the first frame");
  state.stride = static_cast<size_t>(width) * 4;
  state.rows = canvas;
  return Status();
}

}  // namespace

bool hasWebpSignature(const uint8_t* bytes, size_t size) {
  return size >= kRiffHeaderBytes && std::memcmp(bytes, "RIFF", 4) == 0 &&
         std::memcmp(bytes + 8, "WEBP", 4) == 0;
}

WebpReader::WebpReader() = default;
WebpReader::~WebpReader() = default;

Status openWebpReader(WebpReader& reader, std::FILE* file, ImageRole role, size_t maxBytes) {
  reader.state.reset();
  try {
    reader.state = std::make_unique<WebpReadState>();
  } catch (const std::bad_alloc&) {
    return noMemoryToRead();
  }
  WebpReadState& state = *reader.state;
  state.role = role;

  // The RIFF header says how long the WebP data is, so that it is read once, whole.
  const size_t fileBytes = bytesLeftInFile(file);
  uint8_t header[kRiffHeaderBytes];
  if (std::fread(header, 1, sizeof header, file) != sizeof header) {
    return Status::error("file too short");
  }
  if (!hasWebpSignature(header, sizeof header)) return Status::error("not a RIFF WEBP file");
  // The size counts the bytes after its own field: "WEBP" and the chunks.
  const uint32_t riffSize = littleEndian32(header + 4);
  const size_t dataBytes = static_cast<size_t>(riffSize) + 8;
  if (riffSize < 4 + 8) {
    return Status::error("the RIFF size of " + std::to_string(riffSize) +
                         " bytes is too small for a picture");
  }
  if (fileBytes > 0 && dataBytes > fileBytes) {
    return Status::error("the RIFF size of " + std::to_string(riffSize) + " bytes runs past the " +
                         std::to_string(fileBytes) + " bytes of the file");
  }
  if (dataBytes > maxBytes) return noMemoryToRead();
  try {
    state.data.resize(dataBytes);
  } catch (const std::bad_alloc&) {
    return noMemoryToRead();
  }
  std::memcpy(state.data.data(), header, sizeof header);
  const size_t rest = dataBytes - sizeof header;
  if (std::fread(state.data.data() + sizeof header, 1, rest, file) != rest) {
    return Status::error("file too short");
  }

  if (!chunksFit(state.data)) return Status::error("a chunk runs past the end of the RIFF data");

  WebPBitstreamFeatures features;
  const VP8StatusCode code = WebPGetFeatures(state.data.data(), state.data.size(), &features);
  if (code != VP8_STATUS_OK) return refuseForLibwebp(code, "header");
  if (features.width > kMaxImageDimension || features.height > kMaxImageDimension) {
    return Status::error(oversizeDetail(static_cast<uint64_t>(features.width),
                                        static_cast<uint64_t>(features.height)));
  }
  if (features.width < 1 || features.height < 1) return Status::error("broken header data");
  state.animation = features.has_animation != 0;
  state.alpha = features.has_alpha != 0 || state.animation;

  reader.width = features.width;
  reader.height = features.height;
  reader.layout = PixelLayout::kBgr;
  reader.rowBytes = reader.width * 3;

  // The file stays in memory while the picture is decoded beside the rows the caller keeps; an
  // animation decoder holds two canvases of 4 bytes a pixel. What the reader holds must fit the
  // memory there is, and with the rows the file's budget: a lossless file of a few hundred bytes
  // can describe a large flat picture. Sizes stay below 2^32 * 8.
  const size_t pixels = static_cast<size_t>(reader.width) * static_cast<size_t>(reader.height);
  const size_t decodedBytes = pixels * (state.animation ? 8 : state.alpha ? 4 : 3);
  const size_t pictureBytes = pixels * 3;
  reader.bufferBytes = dataBytes + decodedBytes;
  DecodeLimits limits;
  limits.maxBytes = maxBytes;
  return readMemoryStatus(static_cast<uint32_t>(reader.width), static_cast<uint32_t>(reader.height),
                          pictureBytes + reader.bufferBytes, reader.bufferBytes, fileBytes, limits);
}

bool webpReaderHoldsPicture(const WebpReader&) { return true; }

Status readWebpRow(WebpReader& reader, uint8_t* row) {
  WebpReadState& state = *reader.state;
  if (state.rows == nullptr) {
    const Status decoded = state.animation ? decodeFirstFrame(state, reader.width)
                                           : decodeStill(state, reader.width, reader.height);
    if (!decoded.ok()) return decoded;
  }
  // Each decoded row is handed out once, so alpha is flattened where it lies.
  uint8_t* decodedRow = state.rows + static_cast<size_t>(state.nextRow) * state.stride;
  ++state.nextRow;
  if (state.alpha) compositeBgraRow(decodedRow, reader.width, state.role);
  std::memcpy(row, decodedRow, static_cast<size_t>(reader.rowBytes));
  return Status();
}

Status finishWebpReader(WebpReader& reader) {
  WebpReadState& state = *reader.state;
  state.rows = nullptr;
  state.animDecoder.reset();
  std::vector<uint8_t>().swap(state.picture);
  std::vector<uint8_t>().swap(state.data);
  return Status();
}

Status readWebpImage(Image& image, std::FILE* file, ImageRole role, size_t maxBytes) {
  WebpReader reader;
  Status status = openWebpReader(reader, file, role, maxBytes);
  if (!status.ok()) return status;
  const size_t rowBytes = static_cast<size_t>(reader.rowBytes);
  DecodeLimits limits;
  limits.maxBytes = maxBytes;
  if (!readerPictureFits(reader, limits)) return noMemoryToRead();
  std::vector<uint8_t> pixels;
  try {
    pixels.resize(rowBytes * static_cast<size_t>(reader.height));
  } catch (const std::bad_alloc&) {
    return noMemoryToRead();
  }
  for (int32_t r = 0; r < reader.height; ++r) {
    status = readWebpRow(reader, pixels.data() + static_cast<size_t>(r) * rowBytes);
    if (!status.ok()) return status;
  }
  status = finishWebpReader(reader);
  if (!status.ok()) return status;
  image.width = reader.width;
  image.height = reader.height;
  image.layout = reader.layout;
  image.rowBytes = reader.rowBytes;
  image.pixels = std::move(pixels);
  return Status();
}
