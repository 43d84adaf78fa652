#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "formats/decoder_rows.h"
#include "formats/decoding.h"
#include "formats/float_heights.h"
#include "formats/float_rows.h"
#include "formats/image_input.h"
#include "formats/picture_formats.h"
#include "formats/row_source.h"
#include "image/image.h"
#include "support/status.h"

// The formats whose readers refuse a file with what is wrong with it alone ("file too short"),
// without its name or role, and take their memory bound as a byte count: Netpbm, PFM, TIFF, WebP
// and OpenEXR. Their row of the format table names each refusal as decoderRefusal does ("Can't
// read TIFF height (elevation) image 'x.tif': file too short."), reads rows of integers as the
// library decoders' rows are read (decoder_rows.h), and reads float samples as the rows of a
// 16-bit grey height map (float_rows.h).

// The calls of such a reader. A reader of integers alone has no readFloatRow; one of floats alone
// no readRow; a reader that has both tells by its `floatSamples` which one a file takes.
template <typename Reader>
struct DetailCalls {
  const char* format;  // the kind of file, as the refusals name it: "TIFF"
  Status (*open)(Reader&, std::FILE*, ImageRole, size_t maxBytes);
  Status (*readRow)(Reader&, uint8_t*);
  Status (*readFloatRow)(Reader&, float*);
  Status (*finish)(Reader&);
  bool (*holdsPicture)(const Reader&);
};

// The reader with what its refusals name: the file and its role.
template <typename Reader>
struct NamedReader : Reader {
  ImageRole role = ImageRole::kHeight;
  std::string name;
};

// Float samples are depth: they make a height map and nothing else.
inline constexpr char kFloatsOnlyAsHeights[] = "float samples are read only in a height map";

template <typename Reader, const DetailCalls<Reader>& kCalls>
Status named(const NamedReader<Reader>& reader, Status status) {
  if (status.kind() != Status::Kind::kError) return status;
  return decoderRefusal(kCalls.format, reader.role, reader.name, status.message());
}

template <typename Reader, const DetailCalls<Reader>& kCalls>
Status openNamed(NamedReader<Reader>& reader, std::FILE* file, ImageRole role,
                 const std::string& name, const DecodeLimits& limits) {
  try {
    reader.role = role;
    reader.name = name;
  } catch (const std::bad_alloc&) {
    return noMemoryToRead();
  }
  Status status = kCalls.open(reader, file, role, limits.maxBytes);
  if (status.ok() && reader.floatSamples && role != ImageRole::kHeight) {
    status = Status::error(kFloatsOnlyAsHeights);
  }
  return named<Reader, kCalls>(reader, std::move(status));
}

// The calls of the named reader, for its rows of integers and of floats.
template <typename Reader, const DetailCalls<Reader>& kCalls>
inline constexpr DecoderCalls<NamedReader<Reader>> kNamedCalls{
    openNamed<Reader, kCalls>,
    [](NamedReader<Reader>& reader, uint8_t* row) {
      return named<Reader, kCalls>(reader, kCalls.readRow(reader, row));
    },
    [](NamedReader<Reader>& reader) {
      return named<Reader, kCalls>(reader, kCalls.finish(reader));
    },
    [](const NamedReader<Reader>& reader) { return kCalls.holdsPicture(reader); }};

template <typename Reader, const DetailCalls<Reader>& kCalls>
inline constexpr FloatCalls<NamedReader<Reader>> kNamedFloatCalls{
    openNamed<Reader, kCalls>,
    [](NamedReader<Reader>& reader, float* row) {
      return named<Reader, kCalls>(reader, kCalls.readFloatRow(reader, row));
    },
    [](NamedReader<Reader>& reader) {
      return named<Reader, kCalls>(reader, kCalls.finish(reader));
    }};

// The whole picture of `file`, at its start: rows of integers as read, floats mapped to 16-bit
// grey.
template <typename Reader, const DetailCalls<Reader>& kCalls>
Status readDetailPicture(std::FILE* file, const std::string& name, Image& image, ImageRole role,
                         const DecodeLimits& limits, const FloatDepthOptions& options) {
  NamedReader<Reader> reader;
  if (Status status = openNamed<Reader, kCalls>(reader, file, role, name, limits); !status.ok()) {
    return status;
  }
  if (!reader.floatSamples) {
    return readAllRows(reader, image, kNamedCalls<Reader, kCalls>.readRow,
                       kNamedCalls<Reader, kCalls>.finish, limits);
  }
  // The mapped rows are held whole, beside the reader's buffers.
  if (!readerPictureFits(reader, limits)) return noMemoryToRead();
  std::unique_ptr<RowSource> rows;
  if (Status status = openFloatHeightRows(rows, reader, file, nullptr, name,
                                          kNamedFloatCalls<Reader, kCalls>, limits, options);
      !status.ok()) {
    return status;
  }
  return readSourceRows(*rows, image);
}

// The row of the format table of a reader whose calls are `kCalls`.
template <typename Reader, const DetailCalls<Reader>& kCalls>
constexpr PictureFormat detailFormat(bool (*hasSignature)(const uint8_t* bytes, size_t size)) {
  return PictureFormat{
      kCalls.format, hasSignature,
      [](const ImageInput& input, Image& image, ImageRole role, const DecodeLimits& limits) {
        NamedReader<Reader> reader;
        Status status =
            openNamed<Reader, kCalls>(reader, input.file.stream(), role, input.name, limits);
        if (!status.ok()) return status;
        return takeCheckedHeader(reader, kCalls.holdsPicture(reader), role, limits, image);
      },
      [](const ImageInput& input, Image& image, ImageRole role, const DecodeLimits& limits,
         const FloatDepthOptions& options) {
        return readDetailPicture<Reader, kCalls>(input.file.stream(), input.name, image, role,
                                                 limits, options);
      },
      [](std::unique_ptr<RowSource>& source, std::unique_ptr<ImageInput> input, ImageRole role,
         size_t, const DecodeLimits& limits, const FloatDepthOptions& options) {
        NamedReader<Reader> reader;
        std::FILE* file = input->file.stream();
        if (Status status = openNamed<Reader, kCalls>(reader, file, role, input->name, limits);
            !status.ok()) {
          return status;
        }
        if (reader.floatSamples) {
          const std::string name = input->name;
          return openFloatHeightRows(source, reader, file, std::move(input), name,
                                     kNamedFloatCalls<Reader, kCalls>, limits, options);
        }
        std::rewind(file);
        return openDecoderRows(source, std::move(input), kNamedCalls<Reader, kCalls>, role, limits);
      }};
}
