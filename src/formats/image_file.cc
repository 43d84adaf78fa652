#include "formats/image_file.h"

#include <array>
#include <cstdio>
#include <vector>

#include "formats/decoding.h"
#include "formats/file_ptr.h"
#include "formats/jpeg/jpeg_reader.h"
#include "formats/png/png_reader.h"
#include "formats/tga/tga_reader.h"
#include "support/progress_text.h"

namespace {

// Prints a reader's refusal as the TGA reader prints its own: the first error ends the progress
// line, and a picture too big for memory gets the memory message.
void printRefusal(const Status& status, const ReaderOutput& output) {
  if (status.kind() == Status::Kind::kNoMemory) {
    printReadMemoryError(output);
    return;
  }
  int errorCount = 0;
  printReadError(status.message(), errorCount, output);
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
int checkHeader(std::FILE* file, Image& image, ImageRole role, const std::string& name) {
  switch (pictureFormatOf(file)) {
    case PictureFormat::kPng: {
      PngReader reader;
      if (!openPngReader(reader, file, role, name).ok()) return 1;
      takeHeader(reader, image);
      return 0;
    }
    case PictureFormat::kJpeg: {
      JpegReader reader;
      if (!openJpegReader(reader, file, role, name).ok()) return 1;
      takeHeader(reader, image);
      return 0;
    }
    case PictureFormat::kTga:
      break;
  }
  return readTgaImageHeader(file, image, role).ok() ? 0 : 1;
}

}  // namespace

PictureFormat pictureFormatOf(std::FILE* file) {
  // Neither signature can begin a TGA file that the TGA reader accepts (its image type byte
  // would be 'N' or 255), so every TGA file is read as before.
  std::array<uint8_t, 8> start{};
  const size_t startBytes = std::fread(start.data(), 1, start.size(), file);
  std::rewind(file);
  if (hasPngSignature(start.data(), startBytes)) return PictureFormat::kPng;
  if (hasJpegSignature(start.data(), startBytes)) return PictureFormat::kJpeg;
  return PictureFormat::kTga;
}

int decodePictureFile(std::FILE* file, PictureFormat format, Image& image, ImageRole role,
                      const std::string& name, const ReaderOutput& output) {
  Status status;
  switch (format) {
    case PictureFormat::kPng:
      status = readPngImage(image, file, role, name);
      break;
    case PictureFormat::kJpeg:
      status = readJpegImage(image, file, role, name);
      break;
    case PictureFormat::kTga:
      status = readTgaImage(file, image, role);
      break;
  }
  if (status.ok()) return 0;
  printRefusal(status, output);
  return 1;
}

void printPictureText(ImageRole role, const ReaderOutput& output) {
  std::fprintf(output.out, "Reading %s...", roleName(role));
}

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

int readImageHeader(ImageInput& input, Image& image, ImageRole role, const ReaderOutput& output) {
  // The check runs silently; only a refusal is told, by the full read, which meets the same
  // refusal before it takes any memory and prints it with its progress text around it.
  const FilePtr silent(std::fopen("/dev/null", "w"));
  std::FILE* stream = input.file.stream();
  if (silent && stream != nullptr && std::fseek(stream, 0, SEEK_SET) == 0 &&
      checkHeader(stream, image, role, input.name) == 0) {
    return 0;
  }
  Image refused;
  readImagePixels(input, refused, role, output);
  return 1;
}

int readImagePixels(ImageInput& input, Image& image, ImageRole role, const ReaderOutput& output) {
  printPictureText(role, output);
  std::FILE* stream = input.file.stream();
  int status = 1;
  if (stream == nullptr || std::fseek(stream, 0, SEEK_SET) != 0) {
    int errorCount = 0;
    printReadError("Can't read the input file from its start.", errorCount, output);
  } else {
    status = decodePictureFile(stream, pictureFormatOf(stream), image, role, input.name, output);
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
