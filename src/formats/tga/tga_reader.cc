#include "formats/tga/tga_reader.h"

#include <array>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "formats/decoding.h"
#include "formats/tga/tga_format.h"
#include "formats/tga/tga_messages.h"
#include "formats/tga/tga_rle.h"
#include "image/alpha.h"
#include "support/pixel.h"

namespace {

constexpr char kShortHeader[] = "Can't read targa header: file too short.";

int readWord(const uint8_t* header, int offset) {
  return header[offset] | (header[offset + 1] << 8);
}

// The length of the file in bytes, or -1 when it can't be found; leaves the position undefined.
long fileLength(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  return std::ftell(file);
}

// Reads `count` bytes, or reports that the file ended before them.
bool readBlock(std::FILE* file, uint8_t* dest, size_t count) {
  return count == 0 || std::fread(dest, 1, count, file) == count;
}

// Checks that the file holds everything the header announces before memory is taken for it, so
// that a short file claiming 65535 x 65535 pixels costs nothing; then goes to the colour map.
Status findData(std::FILE* file, const TgaReadPlan& plan) {
  const long length = fileLength(file);
  if (length < 0) return Status::error("Can't find the length of the targa file.");
  const size_t available = static_cast<size_t>(length);
  if (available < plan.dataStart + plan.colourMapBytes) {
    // With no colour map the file ended in the image ID, before the pixel data.
    return Status::error(plan.colourMapBytes > 0 ? tga::kShortColourMap : tga::kShortPixels);
  }
  if (available - plan.dataStart - plan.colourMapBytes < plan.minimumPixelBytes ||
      std::fseek(file, static_cast<long>(plan.dataStart), SEEK_SET) != 0) {
    return Status::error(tga::kShortPixels);
  }
  return Status();
}

}  // namespace

TgaHeader readTgaHeader(std::FILE* file) {
  std::array<uint8_t, tga::kHeaderSize> bytes{};
  const size_t bytesRead = std::fread(bytes.data(), 1, bytes.size(), file);
  TgaHeader header;
  header.complete = bytesRead == bytes.size();
  // A missing type byte reads as -1 (end of file).
  header.imageType = bytesRead > tga::kImageTypeOffset ? bytes[tga::kImageTypeOffset] : -1;
  header.idLength = bytes[tga::kIdLengthOffset];
  header.colourMapType = bytes[tga::kColourMapTypeOffset];
  header.colourMapFirst = readWord(bytes.data(), tga::kColourMapFirstOffset);
  header.colourMapLength = readWord(bytes.data(), tga::kColourMapLengthOffset);
  header.colourMapEntryBytes = bytes[tga::kColourMapEntryBitsOffset] / 8;
  header.width = readWord(bytes.data(), tga::kWidthOffset);
  header.height = readWord(bytes.data(), tga::kHeightOffset);
  header.bytesPerPixel = bytes[tga::kPixelDepthOffset] / 8;
  header.bottomUp = (bytes[tga::kDescriptorOffset] & tga::kTopDownBit) == 0;
  header.runLength = tga::uncompressedType(header.imageType) != header.imageType;
  header.alphaBits = bytes[tga::kDescriptorOffset] & tga::kAlphaBitsMask;
  return header;
}

std::string tgaHeaderProblem(const TgaHeader& h, ImageRole role) {
  // Run-length types are checked as the uncompressed types they code.
  const int type = tga::uncompressedType(h.imageType);
  const int depth = h.bytesPerPixel;
  // An empty file has no type byte: it is refused here, as "compressed", before anything else.
  if (static_cast<unsigned>(type) > tga::kLastUncompressedType)
    return "Can't read TARGA image type " + std::to_string(h.imageType) + " (compressed image)";
  if (!h.complete) return kShortHeader;
  if (h.colourMapLength > tga::kMaxColourMapEntries)
    return "Can't read paletted images with more than 256 colors.";
  if (h.colourMapType != 0 && h.colourMapEntryBytes != tga::kColourMapEntryBytes)
    return "Can't read non-24bit-palettes.";
  if (type == tga::kGrey && depth > tga::kMaxGreyBytes)
    return "Can't read >24bit grayscale targas.";
  if (type == tga::kTrueColour && depth != tga::kTrueColourBytes &&
      depth != tga::kTrueColourAlphaBytes)
    return "Can only read 24bit truecolor targas.";
  if (type != tga::kColourMapped && type != tga::kTrueColour && type != tga::kGrey)
    return "Unknown targa type.";
  // Pixels that are expanded to 3 bytes in place must not be wider than 3 bytes, and need at
  // least the one byte that the expansion takes from each.
  if (type == tga::kColourMapped && depth == 0) return "Can't read <8bit color mapped targas.";
  if (type == tga::kColourMapped && depth > 3) return "Can't read >24bit color mapped targas.";
  if (type == tga::kGrey && role != ImageRole::kHeight && depth == 0)
    return "Can't read <8bit grayscale targas.";
  return {};
}

TgaReadPlan planTgaRead(const TgaHeader& header, ImageRole role) {
  TgaReadPlan plan;
  const bool keepAsStored =
      role == ImageRole::kHeight && tga::uncompressedType(header.imageType) == tga::kGrey;
  if (keepAsStored) {
    // A grey height image below 8 bits per pixel keeps the colour layout and 0 bytes per row:
    // it is refused as empty.
    if (header.bytesPerPixel == 1) plan.layout = PixelLayout::kGrey8;
    if (header.bytesPerPixel == 2) plan.layout = PixelLayout::kGrey16;
    if (header.bytesPerPixel == 3) plan.layout = PixelLayout::kGrey24;
  }
  const size_t width = static_cast<size_t>(header.width);
  plan.fileRowBytes = width * static_cast<size_t>(header.bytesPerPixel);
  plan.bufferRowBytes = keepAsStored ? plan.fileRowBytes : tga::kTrueColourBytes * width;
  plan.bufferBytes = plan.bufferRowBytes * static_cast<size_t>(header.height);
  plan.dataStart = static_cast<size_t>(tga::kHeaderSize + header.idLength);
  plan.colourMapBytes = header.colourMapType != 0 ? static_cast<size_t>(header.colourMapLength) *
                                                        tga::kColourMapEntryBytes
                                                  : 0;
  plan.minimumPixelBytes =
      header.runLength ? minimumRunLengthBytes(header.width, header.height, header.bytesPerPixel)
                       : plan.fileRowBytes * static_cast<size_t>(header.height);
  plan.flattenAlpha = header.bytesPerPixel == tga::kTrueColourAlphaBytes && header.alphaBits != 0;
  plan.role = role;
  return plan;
}

void flattenTgaRow(const TgaHeader& header, const TgaReadPlan& plan, uint8_t* wideRow) {
  if (!plan.flattenAlpha) {
    for (size_t k = 0; k < static_cast<size_t>(header.width); ++k) wideRow[4 * k + 3] = 0xFF;
  }
  compositeBgraRow(wideRow, header.width, plan.role);
}

Status readTgaRows(std::FILE* file, const TgaHeader& header, const TgaReadPlan& plan,
                   uint8_t* colourMap, uint8_t* pixels) {
  // The colour map stays in file order (blue, green, red). A colour map in a type 2 or 3 file is
  // read past and not used.
  if (!readBlock(file, colourMap, plan.colourMapBytes)) {
    return Status::error(tga::kShortColourMap);
  }
  // A 32-bit row is wider in the file than in memory: it is read beside the picture and
  // flattened into its place. Every other row is read straight into its place.
  std::vector<uint8_t> wideRow;
  if (plan.fileRowBytes > plan.bufferRowBytes) {
    try {
      wideRow.resize(plan.fileRowBytes);
    } catch (const std::bad_alloc&) {
      return noMemoryToRead();
    }
  }
  const size_t height = static_cast<size_t>(header.height);
  for (size_t i = 0; i < height; ++i) {
    const size_t row = header.bottomUp ? height - 1 - i : i;
    uint8_t* place = pixels + row * plan.bufferRowBytes;
    uint8_t* target = wideRow.empty() ? place : wideRow.data();
    if (header.runLength) {
      if (Status status = unpackRunLengthRow(file, target, header.width, header.bytesPerPixel);
          !status.ok()) {
        return status;
      }
    } else if (!readBlock(file, target, plan.fileRowBytes)) {
      return Status::error(tga::kShortPixels);
    }
    if (!wideRow.empty()) {
      flattenTgaRow(header, plan, wideRow.data());
      std::memcpy(place, wideRow.data(), plan.bufferRowBytes);
    }
  }
  return Status();
}

void expandTgaPixels(const TgaHeader& header, const TgaReadPlan& plan, const uint8_t* colourMap,
                     uint8_t* pixels) {
  const int type = tga::uncompressedType(header.imageType);
  if (plan.layout != PixelLayout::kBgr || type == tga::kTrueColour) return;
  // Each row is expanded in place from its right end: pixel k is read at byte k * step <= 3k, and
  // everything left of that is still unwritten. Only the first (low) byte of a wider pixel counts.
  const size_t width = static_cast<size_t>(header.width);
  const size_t height = static_cast<size_t>(header.height);
  const size_t step = static_cast<size_t>(header.bytesPerPixel);
  const int colourMapEntries = header.colourMapType != 0 ? header.colourMapLength : 0;
  for (size_t r = 0; r < height; ++r) {
    uint8_t* row = pixels + r * plan.bufferRowBytes;
    if (type == tga::kGrey) {
      for (size_t k = width; k-- > 0;) {
        const uint8_t grey = row[k * step];
        storePixel(row + 3 * k, grey, grey, grey);
      }
    } else {
      for (size_t k = width; k-- > 0;) {
        // An index outside the entries read has no colour: it becomes black.
        const int index = row[k * step] - header.colourMapFirst;
        if (index >= 0 && index < colourMapEntries) {
          copyPixel(row + 3 * k,
                    colourMap + static_cast<size_t>(index) * tga::kColourMapEntryBytes);
        } else {
          storePixel(row + 3 * k, 0, 0, 0);
        }
      }
    }
  }
}

Status checkTgaFile(std::FILE* file, TgaHeader& header, TgaReadPlan& plan, ImageRole role) {
  header = readTgaHeader(file);
  if (const std::string problem = tgaHeaderProblem(header, role); !problem.empty()) {
    return Status::error(problem);
  }
  plan = planTgaRead(header, role);
  // An empty picture is refused like a failed allocation: there is nothing to make a stereogram
  // of. (A grey height image below 8 bits per pixel ends here too.)
  if (plan.bufferBytes == 0) return noMemoryToRead();
  return findData(file, plan);
}

Status readTgaImageHeader(std::FILE* file, Image& image, ImageRole role) {
  TgaHeader header;
  TgaReadPlan plan;
  if (Status status = checkTgaFile(file, header, plan, role); !status.ok()) return status;
  image.width = header.width;
  image.height = header.height;
  image.layout = plan.layout;
  image.rowBytes = static_cast<int32_t>(plan.bufferRowBytes);
  std::vector<uint8_t>().swap(image.pixels);
  return Status();
}

Status readTgaImage(std::FILE* file, Image& image, ImageRole role) {
  TgaHeader header;
  TgaReadPlan plan;
  if (Status status = checkTgaFile(file, header, plan, role); !status.ok()) return status;

  std::vector<uint8_t> pixels;
  try {
    pixels.resize(plan.bufferBytes);
  } catch (const std::bad_alloc&) {
    return noMemoryToRead();
  }
  std::array<uint8_t, tga::kMaxColourMapEntries * tga::kColourMapEntryBytes> colourMap{};
  if (Status status = readTgaRows(file, header, plan, colourMap.data(), pixels.data());
      !status.ok()) {
    return status;
  }
  expandTgaPixels(header, plan, colourMap.data(), pixels.data());

  image.width = header.width;
  image.height = header.height;
  image.layout = plan.layout;
  image.rowBytes = static_cast<int32_t>(plan.bufferRowBytes);
  image.pixels = std::move(pixels);
  return Status();
}

Status readTgaBytes(Image& image, const uint8_t* data, size_t size, ImageRole role) {
  // fmemopen wants a buffer even for an empty file; it only reads from it in mode "rb".
  static const uint8_t kNoBytes = 0;
  void* buffer = const_cast<uint8_t*>(data != nullptr ? data : &kNoBytes);
  std::FILE* file = fmemopen(buffer, size, "rb");
  if (file == nullptr) return noMemoryToRead();
  const Status status = readTgaImage(file, image, role);
  std::fclose(file);
  return status;
}

Status readTgaPictureHeader(const ImageInput& input, Image& image, ImageRole role,
                            const DecodeLimits&) {
  return readTgaImageHeader(input.file.stream(), image, role);
}

Status readTgaPicture(const ImageInput& input, Image& image, ImageRole role, const DecodeLimits&) {
  return readTgaImage(input.file.stream(), image, role);
}
