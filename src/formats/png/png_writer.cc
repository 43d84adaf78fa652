/*
 * Turns rows of grey or blue, green, red bytes into a PNG stream through libpng, whose output
 * callbacks pass the bytes to the sink of the running call. Each guarded function sets the jump
 * target before calling libpng, so an error raised inside comes back as false, and failure() makes
 * a Status of the recorded message. start comes first, then writeRow for each row, then finish;
 * finish and abandon both drop the state.
 */
#include "formats/png/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <new>
#include <string>

#include "formats/png/png_errors.h"

struct PngWriteState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::string message;      // the last error libpng raised
  ByteSink* out = nullptr;  // where the running call's bytes go

  // Also releases a state whose start failed between the two creations, when info is still null.
  ~PngWriteState() {
    if (png != nullptr) png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  }
};

namespace {

// Works only once start has given the state to png_set_write_fn, whose pointer is read back here.
PngWriteState& stateOf(png_structp png) {
  return *static_cast<PngWriteState*>(png_get_io_ptr(png));
}

// The sink's refusal, raised as libpng's error so that the guarded call ends with it.
void raiseRefusal(png_structp png) { png_error(png, kBytesRefused); }

void onPngWrite(png_structp png, png_bytep data, size_t length) {
  if (!stateOf(png).out->put(data, length)) raiseRefusal(png);
}

void onPngFlush(png_structp png) {
  if (!stateOf(png).out->flush()) raiseRefusal(png);
}

struct Header {
  png_uint_32 width;
  png_uint_32 height;
  bool trueColour;
};

// Each call into libpng that can fail runs in one of these frames (see png_errors.h).

bool guardedStart(png_structp png, png_infop info, const Header& header) {
  // An error in the calls below returns here a second time with a nonzero value. The jump runs no
  // destructors, so these frames hold no objects that need one.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, header.width, header.height, 8,
               header.trueColour ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, kPngCompressionLevel);
  png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  // The header says RGB while the rows arrive as blue, green, red, so libpng swaps each pixel: 1,
  // 2, 3 is stored as 3, 2, 1.
  if (header.trueColour) png_set_bgr(png);
  return true;
}

bool guardedWriteRow(png_structp png, png_const_bytep row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_write_row(png, row);
  return true;
}

bool guardedFinish(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_write_end(png, info);
  return true;
}

Status failure(const PngWriteState& state) {
  return Status::error(state.message.empty() ? "unknown error" : state.message);
}

Status outOfMemory() { return Status::error("out of memory"); }

// Points libpng's output at `out` for one call, and away from it after.
class SinkForCall {
 public:
  // out is set only while a call runs, and the destructor clears it on early returns too.
  SinkForCall(PngWriteState& state, ByteSink& out) : state_(state) { state_.out = &out; }
  ~SinkForCall() { state_.out = nullptr; }
  SinkForCall(const SinkForCall&) = delete;
  SinkForCall& operator=(const SinkForCall&) = delete;

 private:
  PngWriteState& state_;
};

}  // namespace

PngWriter::PngWriter() = default;
PngWriter::~PngWriter() = default;

Status PngWriter::start(const OutputShape& shape, ByteSink& out) {
  state_.reset();
  try {
    state_ = std::make_unique<PngWriteState>();
  } catch (const std::bad_alloc&) {
    return outOfMemory();
  }
  PngWriteState& state = *state_;
  state.png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &state.message, onPngError, onPngWarning);
  if (state.png == nullptr) return outOfMemory();
  state.info = png_create_info_struct(state.png);
  if (state.info == nullptr) return outOfMemory();
  png_set_write_fn(state.png, &state, onPngWrite, onPngFlush);
  const Header header{static_cast<png_uint_32>(shape.width), static_cast<png_uint_32>(shape.height),
                      shape.trueColour};
  // Must stand before guardedStart, which already writes the signature and header.
  const SinkForCall call(state, out);
  if (!guardedStart(state.png, state.info, header)) return failure(state);
  return Status();
}

Status PngWriter::writeRow(const uint8_t* row, ByteSink& out) {
  PngWriteState& state = *state_;
  const SinkForCall call(state, out);
  if (!guardedWriteRow(state.png, row)) return failure(state);
  return Status();
}

Status PngWriter::flushRows(ByteSink&) { return Status(); }

Status PngWriter::finish(ByteSink& out) {
  Status status;
  {
    // This block ends before state_.reset() below, because the destructor of SinkForCall writes
    // into the state.
    PngWriteState& state = *state_;
    const SinkForCall call(state, out);
    if (!guardedFinish(state.png, state.info)) status = failure(state);
  }
  // libpng flushes nothing once the last row is in: the sink's last block goes here.
  if (status.ok() && !out.flush()) status = bytesRefused();
  // Dropped after a failure as well, so a new picture has to begin with start.
  state_.reset();
  return status;
}

void PngWriter::abandon() { state_.reset(); }

std::unique_ptr<PictureWriter> makePngWriter() { return std::make_unique<PngWriter>(); }
