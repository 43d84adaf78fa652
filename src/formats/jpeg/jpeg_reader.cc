#include "formats/jpeg/jpeg_reader.h"

// jpeglib.h needs the stdio types declared first.
#include <jerror.h>
#include <jpeglib.h>

#include <climits>
#include <csetjmp>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "formats/decoder_rows.h"

struct JpegReadState {
  jpeg_decompress_struct decompress{};
  jpeg_error_mgr errors{};
  jpeg_progress_mgr progress{};
  std::jmp_buf jump{};    // where libjpeg's errors come back to
  bool noMemory = false;  // the last error was a refused allocation
  std::string message;    // the last error's text
  ImageRole role = ImageRole::kHeight;
  std::string name;      // of the file, for the refusals
  bool started = false;  // jpeg_start_decompress has been called

  // Safe on a struct that jpeg_create_decompress never filled: it frees only what it finds.
  ~JpegReadState() { jpeg_destroy_decompress(&decompress); }
};

namespace {

// What libjpeg may take beside the coefficient buffer: its tables and its working rows, a few
// rows of every component at most 65535 pixels wide.
constexpr size_t kLibjpegWorkBytes = size_t{16} << 20;

JpegReadState& stateOf(j_common_ptr common) {
  return *static_cast<JpegReadState*>(common->client_data);
}

// libjpeg's error exit would print and end the process. This one keeps the message and jumps back
// to the setjmp of the guarded call that is running.
[[noreturn]] void onJpegError(j_common_ptr common) {
  JpegReadState& state = stateOf(common);
  const int code = common->err->msg_code;
  state.noMemory = code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE;
  try {
    state.message.assign(JMSG_LENGTH_MAX, '\0');
    (*common->err->format_message)(common, state.message.data());
    state.message.resize(state.message.find('\0'));
  } catch (...) {
    state.message.clear();
  }
  std::longjmp(state.jump, 1);
}

// Warnings (level -1) would let a damaged file through with made-up pixels: they end the reading
// like errors. Trace messages (levels 0 and up) are dropped.
void onJpegMessage(j_common_ptr common, int level) {
  if (level < 0) onJpegError(common);
}

void printNothing(j_common_ptr) {}

void onJpegProgress(j_common_ptr common) {
  if (!common->is_decompressor) return;
  auto* decompress = reinterpret_cast<j_decompress_ptr>(common);
  if (decompress->input_scan_number <= kMaxJpegScans) return;
  JpegReadState& state = stateOf(common);
  state.noMemory = false;
  try {
    state.message = "more than " + std::to_string(kMaxJpegScans) + " scans";
  } catch (...) {
    state.message.clear();
  }
  std::longjmp(state.jump, 1);
}

// Every call into libjpeg that can fail runs through `guarded`: when libjpeg raises an error,
// control comes back to its setjmp, and it returns false. The frame holds no C++ objects, nor do
// any frames between it and the jump (libjpeg's, and the captureless steps below), so the jump
// skips no destructor.
using Step = void (*)(j_decompress_ptr decompress, void* argument);

bool guarded(JpegReadState& state, Step step, void* argument) {
  if (setjmp(state.jump)) return false;
  step(&state.decompress, argument);
  return true;
}

Status refuse(const JpegReadState& state, const std::string& detail) {
  return decoderRefusal("JPEG", state.role, state.name, detail);
}

Status refuseForLibjpeg(const JpegReadState& state) {
  if (state.noMemory) return noMemoryToRead();
  return refuse(state, state.message.empty() ? "unknown error" : state.message);
}

// A file whose scans do not each cover all components at once is decoded through a buffer of
// every coefficient of the picture, which libjpeg takes (and clears) before it reads the first
// scan. With Huffman coding each block of a scan costs at least one bit, and the first scan
// covers at least the component with the fewest blocks: a file shorter than that many bits is
// broken, and refused before the buffer is taken. (Arithmetic coding has no such floor; its
// buffer is bounded by the memory limit alone.)
bool tooShortForItsBlocks(const jpeg_decompress_struct& decompress, size_t fileBytes) {
  const bool wholeBuffer =
      decompress.progressive_mode || decompress.comps_in_scan < decompress.num_components;
  if (!wholeBuffer || decompress.arith_code || fileBytes == 0) return false;
  size_t fewestBlocks = SIZE_MAX;
  for (int c = 0; c < decompress.num_components; ++c) {
    const jpeg_component_info& component = decompress.comp_info[c];
    const size_t blocks = static_cast<size_t>(component.width_in_blocks) *
                          static_cast<size_t>(component.height_in_blocks);
    if (blocks < fewestBlocks) fewestBlocks = blocks;
  }
  return fewestBlocks / 8 > fileBytes;
}

// Bytes of the coefficient buffer above, 64 coefficients of 2 bytes per block of each component.
size_t coefficientBytes(const jpeg_decompress_struct& decompress) {
  size_t total = 0;
  for (int c = 0; c < decompress.num_components; ++c) {
    const jpeg_component_info& component = decompress.comp_info[c];
    total += static_cast<size_t>(component.width_in_blocks) *
             static_cast<size_t>(component.height_in_blocks) * DCTSIZE2 * sizeof(JCOEF);
  }
  return total;
}

// Starts the decompression, which takes libjpeg's buffers and, for a file that holds its
// coefficients, reads every scan. It waits for the first row, so that the header alone, read for
// the run's plan, takes no memory for the picture.
Status startDecompressing(JpegReader& reader) {
  JpegReadState& state = *reader.state;
  state.started = true;
  const Step start = [](j_decompress_ptr decompress, void*) { jpeg_start_decompress(decompress); };
  if (!guarded(state, start, nullptr)) return refuseForLibjpeg(state);
  const jpeg_decompress_struct& info = state.decompress;
  if (static_cast<int32_t>(info.output_width) != reader.width ||
      static_cast<int32_t>(info.output_height) != reader.height ||
      info.output_components != bytesPerPixel(reader.layout)) {
    return refuse(state, "unexpected output layout");
  }
  return Status();
}

}  // namespace

bool hasJpegSignature(const uint8_t* bytes, size_t size) {
  return size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

JpegReader::JpegReader() = default;
JpegReader::~JpegReader() = default;

Status openJpegReader(JpegReader& reader, std::FILE* file, ImageRole role, const std::string& name,
                      const DecodeLimits& limits) {
  reader.state.reset();
  try {
    reader.state = std::make_unique<JpegReadState>();
    reader.state->name = name;
  } catch (const std::bad_alloc&) {
    return noMemoryToRead();
  }
  JpegReadState& state = *reader.state;
  state.role = role;
  const size_t fileBytes = bytesLeftInFile(file);

  state.decompress.err = jpeg_std_error(&state.errors);
  state.errors.error_exit = onJpegError;
  state.errors.emit_message = onJpegMessage;
  state.errors.output_message = printNothing;
  state.decompress.client_data = &state;
  state.progress.progress_monitor = onJpegProgress;

  struct Setup {
    std::FILE* file;
  } setup{file};
  const Step create = [](j_decompress_ptr decompress, void* argument) {
    jpeg_create_decompress(decompress);
    jpeg_stdio_src(decompress, static_cast<Setup*>(argument)->file);
  };
  // jpeg_create_decompress clears the struct: the client data and hooks are set again after it.
  if (!guarded(state, create, &setup)) return refuseForLibjpeg(state);
  state.decompress.client_data = &state;
  state.decompress.progress = &state.progress;

  const Step readHeader = [](j_decompress_ptr decompress, void*) {
    jpeg_read_header(decompress, TRUE);
  };
  if (!guarded(state, readHeader, nullptr)) return refuseForLibjpeg(state);

  jpeg_decompress_struct& info = state.decompress;
  if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
    return refuse(state, std::string("the picture is in ") +
                             (info.jpeg_color_space == JCS_CMYK ? "CMYK" : "YCCK") +
                             " colours; only grey and colour (YCbCr or RGB) files can be read");
  }
  if (info.num_components != 1 && info.num_components != 3) {
    return refuse(state, "the picture has " + std::to_string(info.num_components) +
                             " colour components; only grey and colour files can be read");
  }
  if (info.image_width > kMaxImageDimension || info.image_height > kMaxImageDimension) {
    return refuse(state, oversizeDetail(info.image_width, info.image_height));
  }
  if (tooShortForItsBlocks(info, fileBytes)) {
    return refuse(state, "the file is too short for a picture of " +
                             std::to_string(info.image_width) + " x " +
                             std::to_string(info.image_height) + " pixels");
  }

  const bool grey = info.num_components == 1 && role == ImageRole::kHeight;
  info.out_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
  reader.layout = grey ? PixelLayout::kGrey8 : PixelLayout::kBgr;
  reader.width = static_cast<int32_t>(info.image_width);
  reader.height = static_cast<int32_t>(info.image_height);
  reader.rowBytes = reader.width * bytesPerPixel(reader.layout);

  // The coefficient buffer, when there is one, must fit the memory there is, and with the decoded
  // picture the file's budget: an arithmetic-coded file has no floor of bytes per block, and a
  // hundred bytes of it can claim gigabytes. This is checked on the header alone, before
  // jpeg_start_decompress takes the buffer. libjpeg's own limit, max_memory_to_use, then holds it
  // to that buffer and its working rows: it fails with an error rather than take more.
  const size_t pictureBytes =
      static_cast<size_t>(reader.rowBytes) * static_cast<size_t>(reader.height);
  reader.bufferBytes = jpegReaderHoldsPicture(reader) ? coefficientBytes(info) : 0;
  if (Status status = decoderMemoryStatus("JPEG", role, name, info.image_width, info.image_height,
                                          pictureBytes + reader.bufferBytes, reader.bufferBytes,
                                          fileBytes, limits);
      !status.ok()) {
    return status;
  }
  const size_t libjpegBytes = reader.bufferBytes + kLibjpegWorkBytes;
  info.mem->max_memory_to_use =
      libjpegBytes > static_cast<size_t>(LONG_MAX) ? LONG_MAX : static_cast<long>(libjpegBytes);
  return Status();
}

bool jpegReaderHoldsPicture(const JpegReader& reader) {
  const jpeg_decompress_struct& info = reader.state->decompress;
  return info.progressive_mode || info.comps_in_scan < info.num_components;
}

Status readJpegRow(JpegReader& reader, uint8_t* row) {
  JpegReadState& state = *reader.state;
  if (!state.started) {
    if (Status status = startDecompressing(reader); !status.ok()) return status;
  }
  struct Line {
    uint8_t* row;
    JDIMENSION read;
  } line{row, 0};
  const Step readLine = [](j_decompress_ptr decompress, void* argument) {
    auto* target = static_cast<Line*>(argument);
    JSAMPROW rows[1] = {target->row};
    target->read = jpeg_read_scanlines(decompress, rows, 1);
  };
  if (!guarded(state, readLine, &line)) return refuseForLibjpeg(state);
  if (line.read != 1) return refuse(state, "a row could not be decoded");
  return Status();
}

Status finishJpegReader(JpegReader& reader) {
  JpegReadState& state = *reader.state;
  if (!state.started) {
    if (Status status = startDecompressing(reader); !status.ok()) return status;
  }
  const Step finish = [](j_decompress_ptr decompress, void*) {
    jpeg_finish_decompress(decompress);
  };
  if (!guarded(state, finish, nullptr)) return refuseForLibjpeg(state);
  return Status();
}

const DecoderCalls<JpegReader> kJpegCalls{openJpegReader, readJpegRow, finishJpegReader,
                                          jpegReaderHoldsPicture};

Status readJpegImage(Image& image, std::FILE* file, ImageRole role, const std::string& name,
                     const DecodeLimits& limits) {
  return readDecoderPicture(kJpegCalls, file, role, name, limits, image);
}
