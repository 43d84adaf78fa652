#include "formats/picture_formats.h"

#include <array>

#include "formats/decoder_rows.h"
#include "formats/jpeg/jpeg_reader.h"
#include "formats/png/png_reader.h"
#include "formats/tga/tga_reader.h"
#include "formats/tga/tga_row_reader.h"

namespace {

// A format read through a library decoder's row reader takes its row from decoderFormat; any
// other names its own calls.
const PictureFormat kPictureFormats[] = {
    decoderFormat<PngReader, kPngCalls>("PNG", hasPngSignature),
    decoderFormat<JpegReader, kJpegCalls>("JPEG", hasJpegSignature),
    // TGA files have no signature: every file that no format above claims is read as TGA. No
    // signature above can begin a TGA file that its reader accepts (the image type byte would be
    // 'N' or 255), so every TGA file is read as one.
    {"TGA", nullptr, readTgaPictureHeader, readTgaPicture, openTgaRowReader},
};

}  // namespace

std::span<const PictureFormat> pictureFormats() { return kPictureFormats; }

const PictureFormat& pictureFormatOf(std::FILE* file) {
  std::array<uint8_t, kSignatureBytes> start{};
  const size_t startBytes = std::fread(start.data(), 1, start.size(), file);
  std::rewind(file);
  for (const PictureFormat& format : kPictureFormats) {
    if (format.hasSignature == nullptr || format.hasSignature(start.data(), startBytes)) {
      return format;
    }
  }
  return kPictureFormats[std::size(kPictureFormats) - 1];
}
