#include "formats/image_file.h"

#include <array>
#include <cstdio>
#include <vector>

#include "formats/decode_error.h"
#include "formats/file_ptr.h"
#include "formats/jpeg/jpeg_reader.h"
#include "formats/png/png_reader.h"
#include "formats/tga/tga_reader.h"
#include "support/progress_text.h"

namespace {

const char* roleText(ImageRole role) {
  switch (role) {
    case ImageRole::kHeight:
      return "height (elevation) image";
    case ImageRole::kStereogram:
      return "stereogram";
    case ImageRole::kPattern:
      break;
  }
  return "pattern image";
}

// Runs one of the library decoders and prints its refusal as the TGA reader prints its own: the
// first error ends the progress line, and a picture too big for memory gets the memory message.
template <typename Decode>
int readWithDecoder(Decode decode, const char* format, std::FILE* file, Image& image,
                    ImageRole role, const std::string& name, const ReaderOutput& output) {
  DecodeError error;
  if (decode(image, file, role, error, DecodeLimits{}) == 0) return 0;
  if (error.noMemory) {
    printReadMemoryError(output);
    return 1;
  }
  int errorCount = 0;
  printReadError(std::string("Can't read ") + format + " " + roleText(role) + " '" + name +
                     "': " + error.message + ".",
                 errorCount, output);
  return 1;
}

// The file formats the readers know, told apart by their first bytes.
enum class FileFormat { kPng, kJpeg, kTga };

// Neither signature can begin a TGA file that the TGA reader accepts (its image type byte would
// be 'N' or 255), so every TGA file is read as before. Leaves the file at its start.
FileFormat formatOf(std::FILE* file) {
  std::array<uint8_t, 8> start{};
  const size_t startBytes = std::fread(start.data(), 1, start.size(), file);
  std::rewind(file);
  if (hasPngSignature(start.data(), startBytes)) return FileFormat::kPng;
  if (hasJpegSignature(start.data(), startBytes)) return FileFormat::kJpeg;
  return FileFormat::kTga;
}

// What an opened row reader (PngReader, JpegReader) knows from the header alone.
template <typename Reader>
void takeHeader(const Reader& reader, Image& image) {
  image.width = reader.width;
  image.height = reader.height;
  image.layout = reader.layout;
  image.rowBytes = reader.rowBytes;
  std::vector<uint8_t>().swap(image.pixels);
}

// The header checks of each reader, silent: 0 when the picture can be read as far as they show.
int checkHeader(std::FILE* file, Image& image, ImageRole role, const ReaderOutput& silent) {
  DecodeError error;
  switch (formatOf(file)) {
    case FileFormat::kPng: {
      PngReader reader;
      if (openPngReader(reader, file, role, error) != 0) return 1;
      takeHeader(reader, image);
      return 0;
    }
    case FileFormat::kJpeg: {
      JpegReader reader;
      if (openJpegReader(reader, file, role, error) != 0) return 1;
      takeHeader(reader, image);
      return 0;
    }
    case FileFormat::kTga:
      break;
  }
  return readTgaImageHeader(file, image, role, silent);
}

}  // namespace

int openImageFile(ImageInput& input, const std::string& name, const ReaderOutput& output) {
  input.name = name;
  switch (input.file.open(name)) {
    case InputOpen::kOpened:
      return 0;
    case InputOpen::kNoMemory:
      printReadMemoryError(output);
      return 1;
    case InputOpen::kNotOpened:
      break;
  }
  std::fprintf(output.err, "ERROR: Can't open input file '%s'.\n", name.c_str());
  return 1;
}

int readImageHeader(ImageInput& input, Image& image, ImageRole role,
                    const ReaderOutput& output) {
  // The check runs silently; only a refusal is told, by the full read, which meets the same
  // refusal before it takes any memory and prints it with its progress text around it.
  const FilePtr silent(std::fopen("/dev/null", "w"));
  std::FILE* stream = input.file.stream();
  if (silent && stream != nullptr && std::fseek(stream, 0, SEEK_SET) == 0 &&
      checkHeader(stream, image, role, ReaderOutput{silent.get(), silent.get()}) == 0) {
    return 0;
  }
  Image refused;
  readImagePixels(input, refused, role, output);
  return 1;
}

int readImagePixels(ImageInput& input, Image& image, ImageRole role,
                    const ReaderOutput& output) {
  std::fprintf(output.out, "Reading %s...", roleText(role));
  std::FILE* stream = input.file.stream();
  int status = 1;
  if (stream == nullptr || std::fseek(stream, 0, SEEK_SET) != 0) {
    int errorCount = 0;
    printReadError("Can't read the input file from its start.", errorCount, output);
  } else {
    switch (formatOf(stream)) {
      case FileFormat::kPng:
        status = readWithDecoder(readPngImage, "PNG", stream, image, role, input.name, output);
        break;
      case FileFormat::kJpeg:
        status = readWithDecoder(readJpegImage, "JPEG", stream, image, role, input.name, output);
        break;
      case FileFormat::kTga:
        status = readTgaImage(stream, image, role, output);
        break;
    }
  }
  wipeProgressText(output.out);
  return status;
}

int readImageFile(Image& image, const std::string& name, ImageRole role) {
  return readImageFile(image, name, role, ReaderOutput{});
}

int readImageFile(Image& image, const std::string& name, ImageRole role,
                  const ReaderOutput& output) {
  ImageInput input;
  if (openImageFile(input, name, output) != 0) return 1;
  return readImagePixels(input, image, role, output);
}
