#include "formats/png/png_reader.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "formats/decoder_rows.h"
#include "formats/png/png_errors.h"
#include "image/alpha.h"

namespace {

// Deflate cannot expand its input by more than 1032 to 1 (258 bytes from a match of 2 bits), so
// a file of n bytes holds at most about 1032 * n bytes of rows. A header that announces more
// than that belongs to a broken file, which is refused before memory is taken for it.
constexpr size_t kMaxDeflateRatio = 1032;

// How the rows that libpng gives become the rows of our layout.
enum class Flatten : uint8_t {
  kNone,         // libpng's rows are final
  kGreyAlpha,    // 8-bit grey and alpha
  kGreyAlpha16,  // 16-bit grey and alpha, low bytes first
  kBgra,         // 8-bit blue, green, red, alpha
  kPalette,      // one byte per colour index, looked up in the palette here
};

// libpng's settings for one file, chosen from its header.
struct Transforms {
  bool unpackIndexes = false;  // colour indexes of 1, 2 or 4 bits -> one byte each
  bool expandGrey = false;     // grey of 1, 2 or 4 bits -> 8 bits
  bool transparencyToAlpha = false;
  bool greyToColour = false;
  bool keep16 = false;  // 16-bit grey height map: kept, low byte first
  bool scale16 = false;
  bool colour = false;  // rows of blue, green, red
};

}  // namespace

struct PngReadState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::FILE* file = nullptr;
  std::string message;  // the last error libpng raised
  Flatten flatten = Flatten::kNone;
  ImageRole role = ImageRole::kHeight;
  std::string name;              // of the file, for the refusals
  int paletteEntries = 0;        // entries of PLTE
  uint8_t palette[256][3] = {};  // blue, green, red of each entry, alpha flattened
  size_t libRowBytes = 0;        // bytes of a row as libpng gives it
  std::vector<uint8_t> libRow;   // one row as libpng gives it, before flattening
  bool interlaced = false;
  std::unique_ptr<uint8_t[]> wholePicture;  // an interlaced picture, decoded at the first row
  int32_t nextRow = 0;

  ~PngReadState() {
    if (png != nullptr) png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  }
};

namespace {

// libpng's own reader says only "Read Error" when the file ends early.
void onPngRead(png_structp png, png_bytep data, size_t length) {
  auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
  if (std::fread(data, 1, length, file) != length) png_error(png, "file too short");
}

// Every call into libpng that can fail runs in one of the guarded frames below: when libpng
// raises an error, control comes back to the setjmp of the frame, which returns false. The frames
// hold no C++ objects, nor do any frames between them and the jump, so the jump skips no
// destructor.

bool guardedReadHeader(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  return true;
}

bool guardedSetTransforms(png_structp png, png_infop info, const Transforms& transforms) {
  if (setjmp(png_jmpbuf(png))) return false;
  if (transforms.unpackIndexes) png_set_packing(png);
  if (transforms.expandGrey) png_set_expand_gray_1_2_4_to_8(png);
  if (transforms.transparencyToAlpha) png_set_tRNS_to_alpha(png);
  if (transforms.keep16) png_set_swap(png);
  if (transforms.scale16) png_set_scale_16(png);
  if (transforms.greyToColour) png_set_gray_to_rgb(png);
  if (transforms.colour) png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return true;
}

bool guardedReadRow(png_structp png, png_bytep row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_row(png, row, nullptr);
  return true;
}

bool guardedReadImage(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  return true;
}

bool guardedReadEnd(png_structp png) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_end(png, nullptr);
  return true;
}

Status refuse(const PngReadState& state, const std::string& detail) {
  return decoderRefusal("PNG", state.role, state.name, detail);
}

Status refuseForLibpng(const PngReadState& state) {
  return refuse(state, state.message.empty() ? "unknown error" : state.message);
}

Transforms chooseTransforms(int colourType, int bitDepth, bool hasTransparency, ImageRole role) {
  Transforms transforms;
  const bool grey = (colourType & PNG_COLOR_MASK_COLOR) == 0;
  const bool palette = colourType == PNG_COLOR_TYPE_PALETTE;
  transforms.unpackIndexes = palette && bitDepth < 8;
  transforms.expandGrey = grey && bitDepth < 8;
  transforms.transparencyToAlpha = hasTransparency && !palette;
  transforms.keep16 = bitDepth == 16 && grey && role == ImageRole::kHeight;
  transforms.scale16 = bitDepth == 16 && !transforms.keep16;
  transforms.greyToColour = grey && role != ImageRole::kHeight;
  transforms.colour = (!grey && !palette) || (grey && role != ImageRole::kHeight);
  return transforms;
}

// Fills the state's palette from PLTE, with the alpha of tRNS (entries it does not reach are
// opaque) flattened over the role's background.
void preparePalette(PngReadState& state) {
  png_colorp entries = nullptr;
  int count = 0;
  png_get_PLTE(state.png, state.info, &entries, &count);
  png_bytep alphas = nullptr;
  int alphaCount = 0;
  if (png_get_valid(state.png, state.info, PNG_INFO_tRNS) != 0) {
    png_get_tRNS(state.png, state.info, &alphas, &alphaCount, nullptr);
  }
  state.paletteEntries = count;
  for (int i = 0; i < count; ++i) {
    const uint32_t alpha = i < alphaCount ? alphas[i] : 255;
    state.palette[i][0] = compositeByte(entries[i].blue, alpha, state.role);
    state.palette[i][1] = compositeByte(entries[i].green, alpha, state.role);
    state.palette[i][2] = compositeByte(entries[i].red, alpha, state.role);
  }
}

// Turns one row as libpng gives it into `row`; the flattening works in place in libRow. Returns
// false when a colour index lies beyond the palette.
bool convertRow(PngReadState& state, uint8_t* libRow, uint8_t* row, int32_t width,
                size_t rowBytes) {
  switch (state.flatten) {
    case Flatten::kNone:
      break;
    case Flatten::kGreyAlpha:
      compositeGreyAlphaRow(libRow, width, state.role);
      break;
    case Flatten::kGreyAlpha16:
      compositeGreyAlpha16Row(libRow, width, state.role);
      break;
    case Flatten::kBgra:
      compositeBgraRow(libRow, width, state.role);
      break;
    case Flatten::kPalette:
      for (size_t k = 0; k < static_cast<size_t>(width); ++k) {
        const uint8_t index = libRow[k];
        if (index >= state.paletteEntries) return false;
        const uint8_t* entry = state.palette[index];
        row[3 * k] = entry[0];
        row[3 * k + 1] = entry[1];
        row[3 * k + 2] = entry[2];
      }
      return true;
  }
  std::memcpy(row, libRow, rowBytes);
  return true;
}

}  // namespace

bool hasPngSignature(const uint8_t* bytes, size_t size) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return size >= sizeof kSignature && std::memcmp(bytes, kSignature, sizeof kSignature) == 0;
}

PngReader::PngReader() = default;
PngReader::~PngReader() = default;

Status openPngReader(PngReader& reader, std::FILE* file, ImageRole role, const std::string& name,
                     const DecodeLimits& limits) {
  reader.state.reset();
  try {
    reader.state = std::make_unique<PngReadState>();
    reader.state->name = name;
  } catch (const std::bad_alloc&) {
    return noMemoryToRead();
  }
  PngReadState& state = *reader.state;
  state.file = file;
  state.role = role;
  const size_t fileBytes = bytesLeftInFile(file);

  state.png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &state.message, onPngError, onPngWarning);
  if (state.png == nullptr) return noMemoryToRead();
  state.info = png_create_info_struct(state.png);
  if (state.info == nullptr) return noMemoryToRead();
  png_set_read_fn(state.png, file, onPngRead);
  // Only the chunks that make the picture are read: IHDR, PLTE, tRNS, IDAT, IEND. Every other
  // known or unknown ancillary chunk is skipped after its CRC; an unknown critical chunk is an
  // error.
  png_set_keep_unknown_chunks(state.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  // What libpng would let pass with a warning (extra data after the picture, a tRNS longer than
  // the palette) makes a picture that is not what its file says: refused.
  png_set_benign_errors(state.png, 0);

  if (!guardedReadHeader(state.png, state.info)) return refuseForLibpng(state);

  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 0;
  int colourType = 0;
  int interlace = 0;
  png_get_IHDR(state.png, state.info, &width, &height, &bitDepth, &colourType, &interlace, nullptr,
               nullptr);
  if (width > kMaxImageDimension || height > kMaxImageDimension) {
    return refuse(state, oversizeDetail(width, height));
  }
  const bool hasTransparency = png_get_valid(state.png, state.info, PNG_INFO_tRNS) != 0;
  const Transforms transforms = chooseTransforms(colourType, bitDepth, hasTransparency, role);

  // The rows of the file, unfiltered, before any transform: at least height * ceil(width * bits
  // per pixel / 8) bytes, whatever the interlacing.
  const size_t bitsPerPixel =
      static_cast<size_t>(png_get_channels(state.png, state.info)) * static_cast<size_t>(bitDepth);
  const size_t storedBytes = static_cast<size_t>(height) * ((width * bitsPerPixel + 7) / 8);
  if (fileBytes > 0 && storedBytes / kMaxDeflateRatio > fileBytes) {
    return refuse(state, "the file is too short for a picture of " + std::to_string(width) + " x " +
                             std::to_string(height) + " pixels");
  }

  if (!guardedSetTransforms(state.png, state.info, transforms)) return refuseForLibpng(state);
  state.interlaced = interlace != PNG_INTERLACE_NONE;
  state.libRowBytes = png_get_rowbytes(state.png, state.info);
  const int channels = png_get_channels(state.png, state.info);
  const int outputDepth = png_get_bit_depth(state.png, state.info);

  reader.width = static_cast<int32_t>(width);
  reader.height = static_cast<int32_t>(height);
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    reader.layout = PixelLayout::kBgr;
    state.flatten = Flatten::kPalette;
    preparePalette(state);
  } else {
    switch (channels) {
      case 1:
        reader.layout = outputDepth == 16 ? PixelLayout::kGrey16 : PixelLayout::kGrey8;
        break;
      case 2:
        reader.layout = outputDepth == 16 ? PixelLayout::kGrey16 : PixelLayout::kGrey8;
        state.flatten = outputDepth == 16 ? Flatten::kGreyAlpha16 : Flatten::kGreyAlpha;
        break;
      case 3:
        reader.layout = PixelLayout::kBgr;
        break;
      default:
        reader.layout = PixelLayout::kBgr;
        state.flatten = Flatten::kBgra;
        break;
    }
  }
  reader.rowBytes = reader.width * bytesPerPixel(reader.layout);
  // What libpng gives is at least as wide as our row, or a colour index per pixel.
  const size_t neededLibBytes =
      state.flatten == Flatten::kPalette ? width : static_cast<size_t>(reader.rowBytes);
  if (state.libRowBytes < neededLibBytes) return refuse(state, "unexpected row layout");

  // The reader holds one row as libpng gives it, or for an interlaced file the whole picture as
  // libpng gives it: that must fit the memory there is, and with the decoded picture the file's
  // budget. Sizes stay below 2^32 * 8 and do not overflow size_t.
  const size_t pictureBytes = static_cast<size_t>(reader.rowBytes) * height;
  reader.bufferBytes = state.interlaced ? state.libRowBytes * height : state.libRowBytes;
  if (Status status =
          decoderMemoryStatus("PNG", role, name, width, height, pictureBytes + reader.bufferBytes,
                              reader.bufferBytes, fileBytes, limits);
      !status.ok()) {
    return status;
  }
  if (!state.interlaced) {
    try {
      state.libRow.resize(state.libRowBytes);
    } catch (const std::bad_alloc&) {
      return noMemoryToRead();
    }
  }
  return Status();
}

bool pngReaderHoldsPicture(const PngReader& reader) { return reader.state->interlaced; }

Status readPngRow(PngReader& reader, uint8_t* row) {
  PngReadState& state = *reader.state;
  const size_t rowBytes = static_cast<size_t>(reader.rowBytes);
  uint8_t* libRow = nullptr;
  if (state.interlaced) {
    // All passes of an interlaced file are needed before its first row is whole.
    if (!state.wholePicture) {
      const size_t rows = static_cast<size_t>(reader.height);
      std::vector<png_bytep> rowPointers;
      try {
        // Left uninitialised: a broken file ends the decoding before most pages are touched.
        state.wholePicture = std::make_unique_for_overwrite<uint8_t[]>(state.libRowBytes * rows);
        rowPointers.resize(rows);
      } catch (const std::bad_alloc&) {
        state.wholePicture.reset();
        return noMemoryToRead();
      }
      for (size_t r = 0; r < rows; ++r)
        rowPointers[r] = state.wholePicture.get() + r * state.libRowBytes;
      if (!guardedReadImage(state.png, rowPointers.data())) return refuseForLibpng(state);
    }
    libRow = state.wholePicture.get() + static_cast<size_t>(state.nextRow) * state.libRowBytes;
  } else {
    libRow = state.libRow.data();
    if (!guardedReadRow(state.png, libRow)) return refuseForLibpng(state);
  }
  ++state.nextRow;
  if (!convertRow(state, libRow, row, reader.width, rowBytes)) {
    return refuse(state, "a colour index lies beyond the palette's " +
                             std::to_string(state.paletteEntries) + " entries");
  }
  return Status();
}

Status finishPngReader(PngReader& reader) {
  PngReadState& state = *reader.state;
  state.wholePicture.reset();
  if (!guardedReadEnd(state.png)) return refuseForLibpng(state);
  return Status();
}

const DecoderCalls<PngReader> kPngCalls{openPngReader, readPngRow, finishPngReader,
                                        pngReaderHoldsPicture};

Status readPngImage(Image& image, std::FILE* file, ImageRole role, const std::string& name,
                    const DecodeLimits& limits) {
  return readDecoderPicture(kPngCalls, file, role, name, limits, image);
}
