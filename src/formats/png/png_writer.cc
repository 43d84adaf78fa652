#include "formats/png/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <new>

#include "formats/png/png_errors.h"

struct PngWriteState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::string message;  // the last error libpng raised

  ~PngWriteState() {
    if (png != nullptr) png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  }
};

namespace {

void onPngWrite(png_structp png, png_bytep data, size_t length) {
  auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
  if (std::fwrite(data, 1, length, file) != length) png_error(png, "the file could not be written");
}

void onPngFlush(png_structp png) {
  auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
  if (std::fflush(file) != 0) png_error(png, "the file could not be written");
}

struct Header {
  png_uint_32 width;
  png_uint_32 height;
  bool trueColour;
};

bool guardedStart(png_structp png, png_infop info, const Header& header) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, header.width, header.height, 8,
               header.trueColour ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, kPngCompressionLevel);
  png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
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
  png_write_flush(png);
  return true;
}

int fail(std::string& error, const PngWriteState& state) {
  error = state.message.empty() ? "unknown error" : state.message;
  return 1;
}

}  // namespace

int startPngFile(PngWriter& writer, std::FILE* file, int32_t width, int32_t height, bool trueColour,
                 std::string& error) {
  writer.state.reset();
  try {
    writer.state = {new PngWriteState, [](PngWriteState* state) { delete state; }};
  } catch (const std::bad_alloc&) {
    error = "out of memory";
    return 1;
  }
  PngWriteState& state = *writer.state;
  state.png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &state.message, onPngError, onPngWarning);
  if (state.png == nullptr) {
    error = "out of memory";
    return 1;
  }
  state.info = png_create_info_struct(state.png);
  if (state.info == nullptr) {
    error = "out of memory";
    return 1;
  }
  png_set_write_fn(state.png, file, onPngWrite, onPngFlush);
  const Header header{static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                      trueColour};
  if (!guardedStart(state.png, state.info, header)) return fail(error, state);
  return 0;
}

int writePngRow(PngWriter& writer, const uint8_t* row, std::string& error) {
  PngWriteState& state = *writer.state;
  if (!guardedWriteRow(state.png, row)) return fail(error, state);
  return 0;
}

int finishPngFile(PngWriter& writer, std::string& error) {
  PngWriteState& state = *writer.state;
  if (!guardedFinish(state.png, state.info)) return fail(error, state);
  return 0;
}
