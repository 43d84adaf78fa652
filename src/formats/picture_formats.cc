#include "formats/picture_formats.h"

#include <array>

#include "formats/decoder_rows.h"
#include "formats/detail_readers.h"
#include "formats/exr/exr_reader.h"
#include "formats/file_kinds.h"
#include "formats/jpeg/jpeg_reader.h"
#include "formats/netpbm/netpbm_reader.h"
#include "formats/netpbm/pfm_reader.h"
#include "formats/png/png_reader.h"
#include "formats/tga/tga_reader.h"
#include "formats/tga/tga_row_reader.h"
#include "formats/tiff/tiff_reader.h"
#include "formats/webp/webp_reader.h"

namespace {

constexpr DetailCalls<NetpbmReader> kNetpbmCalls{"Netpbm",           openNetpbmReader,
                                                 readNetpbmRow,      nullptr,
                                                 finishNetpbmReader, netpbmReaderHoldsPicture};
constexpr DetailCalls<PfmReader> kPfmCalls{"PFM",           openPfmReader,   nullptr,
                                           readPfmFloatRow, finishPfmReader, pfmReaderHoldsPicture};
constexpr DetailCalls<TiffReader> kTiffCalls{"TIFF",           openTiffReader,
                                             readTiffRow,      readTiffFloatRow,
                                             finishTiffReader, tiffReaderHoldsPicture};
constexpr DetailCalls<WebpReader> kWebpCalls{"WebP",  openWebpReader,   readWebpRow,
                                             nullptr, finishWebpReader, webpReaderHoldsPicture};
constexpr DetailCalls<ExrReader> kExrCalls{"OpenEXR",       openExrReader,   nullptr,
                                           readExrFloatRow, finishExrReader, exrReaderHoldsPicture};

// The row of a kind of file that is refused for what it is, whatever the role.
template <const RefusedKind& kKind>
constexpr PictureFormat refusedFormat() {
  return PictureFormat{kKind.name, kKind.hasSignature,
                       [](const ImageInput& input, Image&, ImageRole, const DecodeLimits&) {
                         return kKind.refusal(kKind, input.name);
                       },
                       [](const ImageInput& input, Image&, ImageRole, const DecodeLimits&,
                          const FloatDepthOptions&) { return kKind.refusal(kKind, input.name); },
                       [](std::unique_ptr<RowSource>&, std::unique_ptr<ImageInput> input, ImageRole,
                          size_t, const DecodeLimits&,
                          const FloatDepthOptions&) { return kKind.refusal(kKind, input->name); }};
}

// A format read through a library decoder's row reader takes its row from decoderFormat, one whose
// reader gives the detail of its refusals alone from detailFormat; any other names its own calls.
const PictureFormat kPictureFormats[] = {
    decoderFormat<PngReader, kPngCalls>("PNG", hasPngSignature),
    decoderFormat<JpegReader, kJpegCalls>("JPEG", hasJpegSignature),
    detailFormat<NetpbmReader, kNetpbmCalls>(hasNetpbmSignature),
    detailFormat<PfmReader, kPfmCalls>(hasPfmSignature),
    detailFormat<TiffReader, kTiffCalls>(hasTiffSignature),
    detailFormat<WebpReader, kWebpCalls>(hasWebpSignature),
    detailFormat<ExrReader, kExrCalls>(hasExrSignature),
    // Files the program knows and does not read, and empty files, are refused for what they are.
    refusedFormat<kBmpKind>(),
    refusedFormat<kGifKind>(),
    refusedFormat<kIcoKind>(),
    refusedFormat<kHeifKind>(),
    refusedFormat<kAvifKind>(),
    refusedFormat<kPsdKind>(),
    refusedFormat<kSvgKind>(),
    refusedFormat<kXmlKind>(),
    refusedFormat<kPdfKind>(),
    refusedFormat<kZipKind>(),
    refusedFormat<kGzipKind>(),
    refusedFormat<kEmptyKind>(),
    // TGA files have no signature: a file that no row above claims is read as TGA when its header
    // could be a TGA header (isTgaByHeader), so that every broken TGA file is refused with the TGA
    // reader's message. No signature above begins a TGA file that its reader reads: their second
    // byte, the colour map type, is above 1, or the TGA header they make has a colour map that
    // starts at index 256 or more (ICO) or has more than 256 entries (HEIF, AVIF: "ftyp").
    {"TGA", isTgaByHeader, readTgaPictureHeader,
     [](const ImageInput& input, Image& image, ImageRole role, const DecodeLimits& limits,
        const FloatDepthOptions&) { return readTgaPicture(input, image, role, limits); },
     [](std::unique_ptr<RowSource>& source, std::unique_ptr<ImageInput> input, ImageRole role,
        size_t blockBytes, const DecodeLimits& limits, const FloatDepthOptions&) {
       return openTgaRowReader(source, std::move(input), role, blockBytes, limits);
     }},
    // Every other file.
    refusedFormat<kNotAPictureKind>(),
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
