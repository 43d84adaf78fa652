#include "formats/image_file.h"

#include <array>
#include <cstdio>
#include <vector>

#include "formats/decoding.h"
#include "formats/jpeg/jpeg_reader.h"
#include "formats/png/png_reader.h"
#include "formats/tga/tga_reader.h"

namespace {

// What an opened row reader (PngReader, JpegReader) knows from the header alone.
template <typename Reader>
void takeHeader(const Reader& reader, Image& image) {
  image.width = reader.width;
  image.height = reader.height;
  image.layout = reader.layout;
  image.rowBytes = reader.rowBytes;
  std::vector<uint8_t>().swap(image.pixels);
}

// The header checks of each reader: as far as they go, the same refusals as the whole read.
Status checkHeader(std::FILE* file, Image& image, ImageRole role, const std::string& name) {
  switch (pictureFormatOf(file)) {
    case PictureFormat::kPng: {
      PngReader reader;
      Status status = openPngReader(reader, file, role, name);
      if (status.ok()) takeHeader(reader, image);
      return status;
    }
    case PictureFormat::kJpeg: {
      JpegReader reader;
      Status status = openJpegReader(reader, file, role, name);
      if (status.ok()) takeHeader(reader, image);
      return status;
    }
    case PictureFormat::kTga:
      break;
  }
  return readTgaImageHeader(file, image, role);
}

// The stream of an opened input, at its start; null when it can't be put there.
std::FILE* streamAtStart(const ImageInput& input) {
  std::FILE* stream = input.file.stream();
  return stream != nullptr && std::fseek(stream, 0, SEEK_SET) == 0 ? stream : nullptr;
}

Status cantReadFromStart() { return Status::error("Can't read the input file from its start."); }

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

Status decodePictureFile(std::FILE* file, PictureFormat format, Image& image, ImageRole role,
                         const std::string& name) {
  switch (format) {
    case PictureFormat::kPng:
      return readPngImage(image, file, role, name);
    case PictureFormat::kJpeg:
      return readJpegImage(image, file, role, name);
    case PictureFormat::kTga:
      break;
  }
  return readTgaImage(file, image, role);
}

Status openImageFile(ImageInput& input, const std::string& name) {
  input.name = name;
  switch (input.file.open(name)) {
    case InputOpen::kOpened:
      return Status();
    case InputOpen::kNoMemory:
      return noMemoryToRead();
    case InputOpen::kNotOpened:
      break;
  }
  return Status::error("Can't open input file '" + name + "'.");
}

Status readImageHeader(ImageInput& input, Image& image, ImageRole role) {
  std::FILE* stream = streamAtStart(input);
  if (stream == nullptr) return cantReadFromStart();
  return checkHeader(stream, image, role, input.name);
}

Status readImagePixels(ImageInput& input, Image& image, ImageRole role) {
  std::FILE* stream = streamAtStart(input);
  if (stream == nullptr) return cantReadFromStart();
  return decodePictureFile(stream, pictureFormatOf(stream), image, role, input.name);
}

Status readImageFile(Image& image, const std::string& name, ImageRole role) {
  ImageInput input;
  if (Status status = openImageFile(input, name); !status.ok()) return status;
  return readImagePixels(input, image, role);
}
