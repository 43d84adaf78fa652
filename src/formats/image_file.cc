#include "formats/image_file.h"

#include <array>
#include <cstdio>

#include "formats/decode_error.h"
#include "formats/file_ptr.h"
#include "formats/jpeg/jpeg_reader.h"
#include "formats/png/png_reader.h"
#include "formats/tga/tga_reader.h"
#include "support/progress_text.h"

namespace {

const char* roleText(ImageRole role) {
  return role == ImageRole::kHeight ? "height (elevation) image" : "pattern image";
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

}  // namespace

int readImageFile(Image& image, const std::string& name, ImageRole role) {
  return readImageFile(image, name, role, ReaderOutput{});
}

int readImageFile(Image& image, const std::string& name, ImageRole role,
                  const ReaderOutput& output) {
  const FilePtr file(std::fopen(name.c_str(), "rb"));
  if (!file) {
    std::fprintf(output.err, "ERROR: Can't open input file '%s'.\n", name.c_str());
    return 1;
  }
  std::fputs(role == ImageRole::kHeight ? "Reading height (elevation) image..."
                                        : "Reading pattern image...",
             output.out);
  // The file's first bytes choose the reader, whatever its name says. Neither signature can
  // begin a TGA file that the TGA reader accepts (its image type byte would be 'N' or 255), so
  // every TGA file is read as before.
  std::array<uint8_t, 8> start{};
  const size_t startBytes = std::fread(start.data(), 1, start.size(), file.get());
  std::rewind(file.get());
  int status = 0;
  if (hasPngSignature(start.data(), startBytes)) {
    status = readWithDecoder(readPngImage, "PNG", file.get(), image, role, name, output);
  } else if (hasJpegSignature(start.data(), startBytes)) {
    status = readWithDecoder(readJpegImage, "JPEG", file.get(), image, role, name, output);
  } else {
    status = readTgaImage(file.get(), image, role, output);
  }
  wipeProgressText(output.out);
  return status;
}
