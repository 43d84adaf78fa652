/*
 * Gathers rows in a libwebp ARGB picture and encodes them in one call at the end. start allocates
 * the picture, writeRow fills the line at nextRow and moves on, and finish runs the encoder, which
 * passes its bytes through putEncoded to the sink kept in custom_ptr. writeRow and finish use
 * state_ without a null check, so a successful start must come first. finish drops the state
 * whether or not it succeeds, so another picture needs a new start.
 */
#include "formats/webp/webp_writer.h"

#include <webp/encode.h>

#include <new>

struct WebpWriteState {
  WebPPicture picture{};
  // Set only after WebPPictureAlloc succeeds, so the destructor frees pixels only when there are
  // some.
  bool allocated = false;
  bool trueColour = false;
  int32_t nextRow = 0;

  ~WebpWriteState() {
    if (allocated) WebPPictureFree(&picture);
  }
};

namespace {

// libwebp's writer callback: 1 lets the encoder go on, 0 makes WebPEncode fail with
// VP8_ENC_ERROR_BAD_WRITE, which encodingFailure turns into kBytesRefused.
int putEncoded(const uint8_t* data, size_t size, const WebPPicture* picture) {
  return static_cast<ByteSink*>(picture->custom_ptr)->put(data, size) ? 1 : 0;
}

const char* encodingFailure(WebPEncodingError error) {
  switch (error) {
    case VP8_ENC_ERROR_OUT_OF_MEMORY:
    case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY:
      return "out of memory";
    case VP8_ENC_ERROR_BAD_WRITE:
      return kBytesRefused;
    case VP8_ENC_ERROR_FILE_TOO_BIG:
      return "the file would pass 4 GiB";
    default:
      return "the encoder failed";
  }
}

}  // namespace

WebpWriter::WebpWriter() = default;
WebpWriter::~WebpWriter() = default;

Status WebpWriter::start(const OutputShape& shape, ByteSink&) {
  state_.reset();
  try {
    state_ = std::make_unique<WebpWriteState>();
  } catch (const std::bad_alloc&) {
    return Status::error("out of memory");
  }
  WebpWriteState& state = *state_;
  if (WebPPictureInit(&state.picture) == 0) return Status::error("libwebp's version differs");
  // Must be set before WebPPictureAlloc, which chooses between ARGB and YUV planes by it.
  state.picture.use_argb = 1;
  state.picture.width = shape.width;
  state.picture.height = shape.height;
  state.trueColour = shape.trueColour;
  if (WebPPictureAlloc(&state.picture) == 0) return Status::error("out of memory");
  state.allocated = true;
  return Status();
}

Status WebpWriter::writeRow(const uint8_t* row, ByteSink&) {
  WebpWriteState& state = *state_;
  // argb_stride counts 32-bit pixels, not bytes, so no factor of 4 belongs here.
  uint32_t* argb = state.picture.argb + static_cast<size_t>(state.nextRow) *
                                            static_cast<size_t>(state.picture.argb_stride);
  const auto width = static_cast<size_t>(state.picture.width);
  if (state.trueColour) {
    for (size_t k = 0; k < width; ++k) {
      // Row bytes 1, 2, 3 (blue, green, red) become 0xFF030201.
      argb[k] = 0xFF000000u | static_cast<uint32_t>(row[3 * k + 2]) << 16 |
                static_cast<uint32_t>(row[3 * k + 1]) << 8 | row[3 * k];
    }
  } else {
    // The product copies the grey byte into red, green and blue without a carry: 0x80 gives
    // 0xFF808080.
    for (size_t k = 0; k < width; ++k) argb[k] = 0xFF000000u | row[k] * 0x010101u;
  }
  ++state.nextRow;
  return Status();
}

Status WebpWriter::flushRows(ByteSink&) { return Status(); }

Status WebpWriter::finish(ByteSink& out) {
  WebpWriteState& state = *state_;
  WebPConfig config;
  if (WebPConfigInit(&config) == 0 || WebPConfigLosslessPreset(&config, kWebpLosslessLevel) == 0) {
    abandon();
    return Status::error("libwebp's version differs");
  }
  // The pixels under alpha are kept: every pixel is opaque, and none may change.
  config.exact = 1;
  state.picture.writer = putEncoded;
  state.picture.custom_ptr = &out;
  Status status;
  if (WebPEncode(&config, &state.picture) == 0) {
    status = Status::error(encodingFailure(state.picture.error_code));
  } else if (!out.flush()) {
    status = bytesRefused();
  }
  // The error code lives in the picture, so the status is made before the state is dropped.
  abandon();
  return status;
}

void WebpWriter::abandon() { state_.reset(); }

std::unique_ptr<PictureWriter> makeWebpWriter() { return std::make_unique<WebpWriter>(); }
