#include "formats/tga/tga_reader.h"

#include <array>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "support/pixel.h"
#include "support/progress_text.h"
#include "formats/tga/tga_format.h"

namespace {

constexpr char kNoMemory[] = "ERROR: not enough memory to read image.\n";

constexpr char kShortHeader[] = "Can't read targa header: file too short.";
constexpr char kShortColourMap[] = "Can't read targa color map: file too short.";
constexpr char kShortPixels[] = "Can't read targa image data: file too short.";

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

void dropPixels(TgaImage& image) { std::vector<uint8_t>().swap(image.pixels); }

}  // namespace

void printReadError(const std::string& message, int& errorCount, const ReaderOutput& output) {
  ++errorCount;
  if (errorCount == 1) std::fputs("\n", output.out);
  std::fprintf(output.err, "ERROR: %s\n", message.c_str());
}

int readTgaImage(TgaImage& image, int imageRole, const ReaderOutput& output) {
  int errorCount = 0;
  std::FILE* file = image.file.get();
  image.openFlag = 1;

  std::array<uint8_t, tga::kHeaderSize> header{};
  const size_t headerRead = std::fread(header.data(), 1, header.size(), file);

  // A missing type byte reads as -1 (end of file), so an empty file is refused here, as
  // "compressed", before anything else is looked at.
  const int type = headerRead > tga::kImageTypeOffset ? header[tga::kImageTypeOffset] : -1;
  image.imageType = static_cast<int16_t>(type);
  if (static_cast<unsigned>(type) > tga::kLastUncompressedType) {
    printReadError("Can't read TARGA image type " + std::to_string(type) + " (compressed image)",
                   errorCount, output);
    return 1;
  }
  if (headerRead < header.size()) {
    printReadError(kShortHeader, errorCount, output);
    return 1;
  }

  const int idLength = header[tga::kIdLengthOffset];
  const int colourMapType = header[tga::kColourMapTypeOffset];
  const int colourMapFirst = readWord(header.data(), tga::kColourMapFirstOffset);
  const int colourMapLength = readWord(header.data(), tga::kColourMapLengthOffset);
  const int entryBytes = header[tga::kColourMapEntryBitsOffset] / 8;

  if (colourMapLength > tga::kMaxColourMapEntries) {
    printReadError("Can't read paletted images with more than 256 colors.", errorCount, output);
    return 1;
  }
  if (colourMapType != 0 && entryBytes != tga::kColourMapEntryBytes) {
    printReadError("Can't read non-24bit-palettes.", errorCount, output);
    return 1;
  }

  image.width = readWord(header.data(), tga::kWidthOffset);
  image.height = readWord(header.data(), tga::kHeightOffset);
  const int bytesPerPixel = header[tga::kPixelDepthOffset] / 8;
  const bool bottomUp = (header[tga::kDescriptorOffset] & tga::kTopDownBit) == 0;

  if (type == tga::kGrey && bytesPerPixel > tga::kMaxGreyBytes) {
    printReadError("Can't read >24bit grayscale targas.", errorCount, output);
    return 1;
  }
  if (type == tga::kTrueColour && bytesPerPixel != tga::kTrueColourBytes) {
    printReadError("Can only read 24bit truecolor targas.", errorCount, output);
    return 1;
  }
  if (type != tga::kColourMapped && type != tga::kTrueColour && type != tga::kGrey) {
    printReadError("Unknown targa type.", errorCount, output);
    return 1;
  }
  // Pixels that are expanded to 3 bytes in place must not be wider than 3 bytes, and need at
  // least the one byte that the expansion takes from each.
  if (type == tga::kColourMapped && bytesPerPixel == 0) {
    printReadError("Can't read <8bit color mapped targas.", errorCount, output);
    return 1;
  }
  if (type == tga::kColourMapped && bytesPerPixel > 3) {
    printReadError("Can't read >24bit color mapped targas.", errorCount, output);
    return 1;
  }
  if (type == tga::kGrey && imageRole == 0 && bytesPerPixel == 0) {
    printReadError("Can't read <8bit grayscale targas.", errorCount, output);
    return 1;
  }

  // Sizes in size_t: 65535 rows of 3 x 65535 bytes do not fit 32 bits.
  const bool keepAsStored = imageRole != 0 && type == tga::kGrey;
  const size_t width = static_cast<size_t>(image.width);
  const size_t height = static_cast<size_t>(image.height);
  const size_t fileRowBytes = width * static_cast<size_t>(bytesPerPixel);
  const size_t bufferRowBytes = keepAsStored ? fileRowBytes : 3 * width;
  const size_t bufferBytes = bufferRowBytes * height;
  // An empty picture is refused like a failed allocation: there is nothing to make a stereogram
  // of. (A grey height image below 8 bits per pixel ends here too.)
  if (bufferBytes == 0) {
    std::fputs(kNoMemory, output.out);
    return 1;
  }

  // Check that the file holds everything the header announces before taking memory for it, so
  // that a short file claiming 65535 x 65535 pixels costs nothing.
  const size_t dataStart = static_cast<size_t>(tga::kHeaderSize + idLength);
  const size_t colourMapBytes =
      colourMapType != 0 ? static_cast<size_t>(colourMapLength) * tga::kColourMapEntryBytes : 0;
  const long length = fileLength(file);
  if (length < 0) {
    printReadError("Can't find the length of the targa file.", errorCount, output);
    return 1;
  }
  const size_t available = static_cast<size_t>(length);
  if (available < dataStart + colourMapBytes) {
    // With no colour map the file ended in the image ID, before the pixel data.
    printReadError(colourMapBytes > 0 ? kShortColourMap : kShortPixels, errorCount, output);
    return 1;
  }
  if (available - dataStart - colourMapBytes < fileRowBytes * height) {
    printReadError(kShortPixels, errorCount, output);
    return 1;
  }
  if (std::fseek(file, static_cast<long>(dataStart), SEEK_SET) != 0) {
    printReadError(kShortPixels, errorCount, output);
    return 1;
  }

  try {
    image.pixels.resize(bufferBytes);
  } catch (const std::bad_alloc&) {
    dropPixels(image);
    std::fputs(kNoMemory, output.out);
    return 1;
  }
  image.greyBytes = 0;
  image.rowBytes = static_cast<int32_t>(bufferRowBytes);
  if (imageRole == 1 && type == tga::kGrey) image.greyBytes = static_cast<int16_t>(bytesPerPixel);

  // The colour map stays in file order (blue, green, red). A colour map in a type 2 or 3 file is
  // read past and not used.
  std::array<uint8_t, tga::kMaxColourMapEntries * tga::kColourMapEntryBytes> colourMap{};
  const int colourMapEntries = colourMapType != 0 ? colourMapLength : 0;
  if (!readBlock(file, colourMap.data(), colourMapBytes)) {
    dropPixels(image);
    printReadError(kShortColourMap, errorCount, output);
    return 1;
  }

  for (size_t i = 0; i < height; ++i) {
    const size_t row = bottomUp ? height - 1 - i : i;
    if (!readBlock(file, image.pixels.data() + row * bufferRowBytes, fileRowBytes)) {
      dropPixels(image);
      printReadError(kShortPixels, errorCount, output);
      return 1;
    }
  }

  if (keepAsStored || type == tga::kTrueColour) return 0;

  // Expand each row in place to 3 bytes per pixel, from the right end: pixel k is read at byte
  // k * bytesPerPixel <= 3k, and everything left of that is still unwritten. Only the first
  // (low) byte of a wider pixel counts.
  const size_t step = static_cast<size_t>(bytesPerPixel);
  for (size_t r = 0; r < height; ++r) {
    uint8_t* row = image.pixels.data() + r * bufferRowBytes;
    if (type == tga::kGrey) {
      for (size_t k = width; k-- > 0;) {
        const uint8_t grey = row[k * step];
        storePixel(row + 3 * k, grey, grey, grey);
      }
    } else {
      for (size_t k = width; k-- > 0;) {
        // An index outside the entries read has no colour: it becomes black.
        const int index = row[k * step] - colourMapFirst;
        if (index >= 0 && index < colourMapEntries) {
          copyPixel(row + 3 * k, colourMap.data() + index * tga::kColourMapEntryBytes);
        } else {
          storePixel(row + 3 * k, 0, 0, 0);
        }
      }
    }
  }
  return 0;
}

int readTgaBytes(TgaImage& image, const uint8_t* data, size_t size, int imageRole,
                 const ReaderOutput& output) {
  // fmemopen wants a buffer even for an empty file; it only reads from it in mode "rb".
  static const uint8_t kNoBytes = 0;
  void* buffer = const_cast<uint8_t*>(data != nullptr ? data : &kNoBytes);
  image.file.reset(fmemopen(buffer, size, "rb"));
  if (!image.file) {
    std::fputs(kNoMemory, output.out);
    return 1;
  }
  const int status = readTgaImage(image, imageRole, output);
  image.file.reset();
  return status;
}

int readImageFile(TgaImage& image, const std::string& name, int imageRole) {
  return readImageFile(image, name, imageRole, ReaderOutput{});
}

int readImageFile(TgaImage& image, const std::string& name, int imageRole,
                  const ReaderOutput& output) {
  image.file.reset(std::fopen(name.c_str(), "rb"));
  if (!image.file) {
    std::fprintf(output.err, "ERROR: Can't open input file '%s'.\n", name.c_str());
    return 1;
  }
  image.fileName = name;
  std::fputs(imageRole == 1 ? "Reading height (elevation) image..." : "Reading pattern image...",
             output.out);
  const int status = readTgaImage(image, imageRole, output);
  image.file.reset();
  wipeProgressText(output.out);
  return status;
}

uint8_t* copyImageRow(const TgaImage& image, uint8_t* dest, int32_t row) {
  const size_t rowBytes = static_cast<size_t>(image.rowBytes);
  std::memcpy(dest, image.pixels.data() + static_cast<size_t>(row) * rowBytes, rowBytes);
  return dest;
}
