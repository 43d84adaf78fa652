#include "formats/exr/exr_reader.h"

#include <openexr.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "formats/decoding.h"

namespace {

constexpr int kPart = 0;  // only the first part is read

// Every chunk takes at least 8 bytes in the offset table and 8 of its own (its y or tile
// coordinates and its size), so a file of n bytes holds at most n / 16 chunks.
constexpr size_t kMinBytesPerChunk = 16;

// The channels that make the value of a pixel.
struct ChannelChoice {
  int count = 0;      // 1 (Z or Y) or 3 (R, G and B, averaged)
  int index[3] = {};  // in the part's channel list
};

bool endsWithLayered(std::string_view name, std::string_view base) {
  return name.size() > base.size() && name.substr(name.size() - base.size()) == base &&
         name[name.size() - base.size() - 1] == '.';
}

std::string_view channelName(const exr_attr_chlist_t& channels, int i) {
  const exr_attr_string_t& name = channels.entries[i].name;
  return std::string_view(name.str, static_cast<size_t>(name.length));
}

int findChannel(const exr_attr_chlist_t& channels, std::string_view name) {
  for (int i = 0; i < channels.num_channels; ++i) {
    if (channelName(channels, i) == name) return i;
  }
  return -1;
}

// The channel called `base`, else the first one called "<layer>.<base>"; -1 when there is none.
int findChannelOrLayered(const exr_attr_chlist_t& channels, std::string_view base) {
  const int bare = findChannel(channels, base);
  if (bare >= 0) return bare;
  for (int i = 0; i < channels.num_channels; ++i) {
    if (endsWithLayered(channelName(channels, i), base)) return i;
  }
  return -1;
}

// Z, else Y, else R, G and B of one layer, bare names first.
bool chooseChannels(const exr_attr_chlist_t& channels, ChannelChoice& choice) {
  for (std::string_view single : {"Z", "Y"}) {
    const int i = findChannelOrLayered(channels, single);
    if (i >= 0) {
      choice.count = 1;
      choice.index[0] = i;
      return true;
    }
  }
  // R's layer, its name without the final "R", has G and B too.
  for (int i = 0; i < channels.num_channels; ++i) {
    const std::string_view name = channelName(channels, i);
    if (name != "R" && !endsWithLayered(name, "R")) continue;
    const std::string layer(name.substr(0, name.size() - 1));
    const int green = findChannel(channels, layer + "G");
    const int blue = findChannel(channels, layer + "B");
    if (green < 0 || blue < 0) continue;
    choice.count = 3;
    choice.index[0] = i;
    choice.index[1] = green;
    choice.index[2] = blue;
    return true;
  }
  return false;
}

}  // namespace

struct ExrReadState {
  std::FILE* file = nullptr;
  long start = 0;        // the file position where the OpenEXR data begins
  size_t fileBytes = 0;  // from there to the end, or 0 when unknown
  std::string message;   // the last error the library reported
  exr_context_t context = nullptr;
  exr_decode_pipeline_t decoder = EXR_DECODE_PIPELINE_INITIALIZER;
  bool decoderStarted = false;
  ChannelChoice choice;
  int channelCount = 0;  // of the part; every one is decoded, the chosen ones used
  bool tiled = false;
  int32_t originY = 0;  // the data window's top row, as the file numbers rows
  int32_t width = 0;
  int32_t height = 0;
  int32_t blockRows = 0;  // rows a chunk of scanlines or a row of tiles covers
  int32_t tileWidth = 0;
  std::vector<float> block;  // every channel of one block as floats, plane after plane
  int32_t blockStart = 0;    // the first row in `block`, from the top of the data window
  int32_t blockEnd = 0;      // one past its last row; blockStart == blockEnd when empty
  int32_t nextRow = 0;

  ~ExrReadState() {
    if (decoderStarted) exr_decoding_destroy(context, &decoder);
    if (context != nullptr) exr_finish(&context);
  }
};

namespace {

// The library's callbacks: positioned reads from the FILE, its size, and its error messages,
// which are kept for the refusal instead of being printed.
int64_t readAt(exr_const_context_t, void* userData, void* buffer, uint64_t size, uint64_t offset,
               exr_stream_error_func_ptr_t) {
  auto* state = static_cast<ExrReadState*>(userData);
  if (offset > static_cast<uint64_t>(INT64_MAX - state->start)) return -1;
  const int64_t position = state->start + static_cast<int64_t>(offset);
  if (position > LONG_MAX || std::fseek(state->file, static_cast<long>(position), SEEK_SET) != 0)
    return -1;
  return static_cast<int64_t>(std::fread(buffer, 1, static_cast<size_t>(size), state->file));
}

int64_t querySize(exr_const_context_t, void* userData) {
  const auto* state = static_cast<const ExrReadState*>(userData);
  return state->fileBytes > 0 ? static_cast<int64_t>(state->fileBytes) : -1;
}

void onExrError(exr_const_context_t context, exr_result_t, const char* text) {
  void* userData = nullptr;
  if (exr_get_user_data(context, &userData) != EXR_ERR_SUCCESS || userData == nullptr) return;
  auto& message = static_cast<ExrReadState*>(userData)->message;
  try {
    message = text != nullptr ? text : "";
    while (!message.empty() && (message.back() == '\n' || message.back() == '.'))
      message.pop_back();
  } catch (...) {
    message.clear();
  }
}

// The refusal for a failed call: the library's own message when it gave one.
Status refuseForLibrary(const ExrReadState& state, exr_result_t code) {
  if (code == EXR_ERR_OUT_OF_MEMORY) return noMemoryToRead();
  if (!state.message.empty()) return Status::error(state.message);
  return Status::error(exr_get_default_error_message(code));
}

// Decodes the chunk `chunk` into the top rows of the block, its left pixel at column `x`. Every
// channel is converted to float into a plane of its own, the unused ones too: the library's
// routines for three channels of half write to every channel's pointer, even one left null to
// skip it.
Status decodeChunk(ExrReadState& state, const exr_chunk_info_t& chunk, int32_t x) {
  // The library unpacks an uncompressed chunk shorter than its pixels from a buffer of their size,
  // whose end it never filled.
  if (chunk.compression == EXR_COMPRESSION_NONE && chunk.packed_size != chunk.unpacked_size) {
    return Status::error("an uncompressed chunk holds " + std::to_string(chunk.packed_size) +
                         " bytes for " + std::to_string(chunk.unpacked_size) + " bytes of pixels");
  }
  exr_result_t code = state.decoderStarted
                          ? exr_decoding_update(state.context, kPart, &chunk, &state.decoder)
                          : exr_decoding_initialize(state.context, kPart, &chunk, &state.decoder);
  if (code != EXR_ERR_SUCCESS) return refuseForLibrary(state, code);
  state.decoderStarted = true;
  if (state.decoder.channel_count != state.channelCount)
    return Status::error("a chunk does not hold the part's channels");
  const size_t plane = static_cast<size_t>(state.blockRows) * static_cast<size_t>(state.width);
  for (int16_t c = 0; c < state.decoder.channel_count; ++c) {
    exr_coding_channel_info_t& channel = state.decoder.channels[c];
    float* at = state.block.data() + plane * static_cast<size_t>(c) + static_cast<size_t>(x);
    channel.decode_to_ptr = reinterpret_cast<uint8_t*>(at);
    channel.user_pixel_stride = static_cast<int32_t>(sizeof(float));
    channel.user_line_stride = state.width * static_cast<int32_t>(sizeof(float));
    channel.user_data_type = EXR_PIXEL_FLOAT;
    channel.user_bytes_per_element = static_cast<int16_t>(sizeof(float));
  }
  if ((code = exr_decoding_choose_default_routines(state.context, kPart, &state.decoder)) !=
          EXR_ERR_SUCCESS ||
      (code = exr_decoding_run(state.context, kPart, &state.decoder)) != EXR_ERR_SUCCESS) {
    return refuseForLibrary(state, code);
  }
  return Status();
}

// Whether a chunk the library found lies where the block expects it, so that decoding it cannot
// write outside the block.
bool chunkFits(const ExrReadState& state, const exr_chunk_info_t& chunk, int32_t x) {
  return chunk.width > 0 && chunk.height > 0 && x >= 0 && chunk.width <= state.width - x &&
         chunk.height <= state.blockRows;
}

// Decodes the block that holds `row` (from the top of the data window).
Status decodeBlock(ExrReadState& state, int32_t row) {
  state.blockStart = state.blockEnd = 0;
  state.message.clear();
  exr_chunk_info_t chunk;
  if (!state.tiled) {
    exr_result_t code =
        exr_read_scanline_chunk_info(state.context, kPart, state.originY + row, &chunk);
    if (code != EXR_ERR_SUCCESS) return refuseForLibrary(state, code);
    const int32_t top = chunk.start_y - state.originY;
    if (top > row || !chunkFits(state, chunk, 0) || chunk.width != state.width ||
        row - top >= chunk.height) {
      return Status::error("a chunk of scanlines does not match the data window");
    }
    const Status decoded = decodeChunk(state, chunk, 0);
    if (!decoded.ok()) return decoded;
    state.blockStart = top;
    state.blockEnd = top + chunk.height;
    return Status();
  }
  // A row of tiles, left to right, at level 0: the full resolution.
  const int32_t tileRow = row / state.blockRows;
  int32_t rows = 0;
  for (int32_t x = 0, tile = 0; x < state.width; x += state.tileWidth, ++tile) {
    exr_result_t code = exr_read_tile_chunk_info(state.context, kPart, tile, tileRow, 0, 0, &chunk);
    if (code != EXR_ERR_SUCCESS) return refuseForLibrary(state, code);
    if (!chunkFits(state, chunk, x) || (rows != 0 && chunk.height != rows)) {
      return Status::error("a tile does not match the data window");
    }
    rows = chunk.height;
    const Status decoded = decodeChunk(state, chunk, x);
    if (!decoded.ok()) return decoded;
  }
  state.blockStart = tileRow * state.blockRows;
  state.blockEnd = state.blockStart + rows;
  if (row >= state.blockEnd) return Status::error("a tile does not match the data window");
  return Status();
}

}  // namespace

bool hasExrSignature(const uint8_t* bytes, size_t size) {
  static constexpr uint8_t kMagic[4] = {0x76, 0x2f, 0x31, 0x01};
  return size >= sizeof kMagic && std::memcmp(bytes, kMagic, sizeof kMagic) == 0;
}

ExrReader::ExrReader() = default;
ExrReader::~ExrReader() = default;

Status openExrReader(ExrReader& reader, std::FILE* file, ImageRole, size_t maxBytes) {
  reader.state.reset();
  try {
    reader.state = std::make_unique<ExrReadState>();
  } catch (const std::bad_alloc&) {
    return noMemoryToRead();
  }
  ExrReadState& state = *reader.state;
  state.file = file;
  state.start = std::ftell(file);
  if (state.start < 0) return Status::error("the file cannot seek");
  state.fileBytes = bytesLeftInFile(file);

  exr_context_initializer_t init = EXR_DEFAULT_CONTEXT_INITIALIZER;
  init.error_handler_fn = onExrError;
  init.user_data = &state;
  init.read_fn = readAt;
  init.size_fn = querySize;
  // A damaged offset table is an error, not a reason to search the file for chunks.
  init.flags = EXR_CONTEXT_FLAG_DISABLE_CHUNK_RECONSTRUCTION;
  exr_result_t code = exr_start_read(&state.context, "picture", &init);
  if (code != EXR_ERR_SUCCESS) {
    state.context = nullptr;
    return refuseForLibrary(state, code);
  }

  exr_storage_t storage = EXR_STORAGE_SCANLINE;
  exr_attr_box2i_t window;
  const exr_attr_chlist_t* channels = nullptr;
  if ((code = exr_get_storage(state.context, kPart, &storage)) != EXR_ERR_SUCCESS ||
      (code = exr_get_data_window(state.context, kPart, &window)) != EXR_ERR_SUCCESS ||
      (code = exr_get_channels(state.context, kPart, &channels)) != EXR_ERR_SUCCESS) {
    return refuseForLibrary(state, code);
  }
  if (storage == EXR_STORAGE_DEEP_SCANLINE || storage == EXR_STORAGE_DEEP_TILED) {
    return Status::error("the first part holds deep data, several samples a pixel");
  }
  state.tiled = storage == EXR_STORAGE_TILED;
  const int64_t width = static_cast<int64_t>(window.max.x) - window.min.x + 1;
  const int64_t height = static_cast<int64_t>(window.max.y) - window.min.y + 1;
  if (width < 1 || height < 1) return Status::error("the data window is empty");
  if (width > kMaxImageDimension || height > kMaxImageDimension) {
    return Status::error(
        oversizeDetail(static_cast<uint64_t>(width), static_cast<uint64_t>(height)));
  }
  state.originY = window.min.y;
  state.width = static_cast<int32_t>(width);
  state.height = static_cast<int32_t>(height);

  state.channelCount = channels->num_channels;
  if (!chooseChannels(*channels, state.choice)) {
    return Status::error("the first part has no Z, Y or R, G and B channel");
  }
  for (int k = 0; k < state.choice.count; ++k) {
    const exr_attr_chlist_entry_t& entry = channels->entries[state.choice.index[k]];
    if (entry.x_sampling != 1 || entry.y_sampling != 1) {
      return Status::error("the channel " +
                           std::string(channelName(*channels, state.choice.index[k])) +
                           " is subsampled");
    }
  }

  int32_t chunks = 0;
  if ((code = exr_get_chunk_count(state.context, kPart, &chunks)) != EXR_ERR_SUCCESS)
    return refuseForLibrary(state, code);
  if (state.fileBytes > 0 && static_cast<size_t>(chunks) > state.fileBytes / kMinBytesPerChunk) {
    return Status::error("the file is too short for its " + std::to_string(chunks) + " chunks");
  }
  if (state.tiled) {
    int32_t tileHeight = 0;
    if ((code = exr_get_tile_sizes(state.context, kPart, 0, 0, &state.tileWidth, &tileHeight)) !=
        EXR_ERR_SUCCESS) {
      return refuseForLibrary(state, code);
    }
    if (state.tileWidth < 1 || tileHeight < 1) return Status::error("the tiles are empty");
    state.blockRows = tileHeight;
  } else if ((code = exr_get_scanlines_per_chunk(state.context, kPart, &state.blockRows)) !=
             EXR_ERR_SUCCESS) {
    return refuseForLibrary(state, code);
  }
  if (state.blockRows < 1) return Status::error("the chunks hold no scanlines");
  state.blockRows = std::min(state.blockRows, state.height);
  uint64_t chunkBytes = 0;
  if ((code = exr_get_chunk_unpacked_size(state.context, kPart, &chunkBytes)) != EXR_ERR_SUCCESS)
    return refuseForLibrary(state, code);

  reader.width = state.width;
  reader.height = state.height;
  reader.layout = PixelLayout::kGrey16;
  reader.rowBytes = reader.width * 2;
  reader.floatSamples = true;

  // The reader holds the decoded block and the library's buffers for one chunk: as stored,
  // unpacked and a scratch buffer of the unpacked size. That must fit the memory there is, and
  // with the picture's floats, which the caller takes row by row, the file's budget: a compressed
  // chunk of a few bytes may claim many rows. The chunk's size comes from the header and is
  // bounded before it is added up; the block's stays below 2^32 * 16.
  const size_t pixels = static_cast<size_t>(state.width) * static_cast<size_t>(state.height);
  const size_t floatBytes = pixels * sizeof(float);
  const size_t blockFloats = static_cast<size_t>(state.blockRows) *
                             static_cast<size_t>(state.width) *
                             static_cast<size_t>(state.channelCount);
  if (chunkBytes > maxBytes / 3) return noMemoryToRead();
  reader.bufferBytes = blockFloats * sizeof(float) + static_cast<size_t>(chunkBytes) * 3;
  DecodeLimits limits;
  limits.maxBytes = maxBytes;
  if (Status status = readMemoryStatus(
          static_cast<uint32_t>(state.width), static_cast<uint32_t>(state.height),
          floatBytes + reader.bufferBytes, reader.bufferBytes, state.fileBytes, limits);
      !status.ok()) {
    return status;
  }
  try {
    state.block.resize(blockFloats);
  } catch (const std::bad_alloc&) {
    return noMemoryToRead();
  }
  return Status();
}

bool exrReaderHoldsPicture(const ExrReader&) { return false; }

Status readExrFloatRow(ExrReader& reader, float* row) {
  ExrReadState& state = *reader.state;
  const int32_t r = state.nextRow;
  if (r < state.blockStart || r >= state.blockEnd) {
    const Status decoded = decodeBlock(state, r);
    if (!decoded.ok()) return decoded;
  }
  ++state.nextRow;
  const size_t width = static_cast<size_t>(state.width);
  const size_t plane = static_cast<size_t>(state.blockRows) * width;
  const size_t offset = static_cast<size_t>(r - state.blockStart) * width;
  const float* first =
      state.block.data() + plane * static_cast<size_t>(state.choice.index[0]) + offset;
  if (state.choice.count == 1) {
    std::memcpy(row, first, width * sizeof(float));
    return Status();
  }
  const float* second =
      state.block.data() + plane * static_cast<size_t>(state.choice.index[1]) + offset;
  const float* third =
      state.block.data() + plane * static_cast<size_t>(state.choice.index[2]) + offset;
  for (size_t x = 0; x < width; ++x) {
    const double sum = static_cast<double>(first[x]) + static_cast<double>(second[x]) + third[x];
    row[x] = static_cast<float>(sum / 3.0);
  }
  return Status();
}

Status finishExrReader(ExrReader& reader) {
  reader.state.reset();
  return Status();
}
