/*
 * Leads an opened input to the format reader that its content calls for. Opening and reading are
 * separate steps that share one ImageInput, and both kinds of read first put its stream back to
 * the start and choose the format anew. That lets a header read be followed by a pixel read on the
 * same input.
 */
#include "formats/image_file.h"

#include <cstdio>

#include "formats/decoding.h"
#include "formats/picture_formats.h"

namespace {

// The stream of an opened input, at its start; null when it can't be put there.
std::FILE* streamAtStart(const ImageInput& input) {
  std::FILE* stream = input.file.stream();
  // A successful fseek also clears the end-of-file mark, so an earlier read that ran to the end
  // does no harm.
  return stream != nullptr && std::fseek(stream, 0, SEEK_SET) == 0 ? stream : nullptr;
}

Status cantReadFromStart() { return Status::error("Can't read the input file from its start."); }

}  // namespace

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

Status readImageHeader(ImageInput& input, Image& image, ImageRole role,
                       const DecodeLimits& limits) {
  std::FILE* stream = streamAtStart(input);
  if (stream == nullptr) return cantReadFromStart();
  return pictureFormatOf(stream).readHeader(input, image, role, limits);
}

Status readImagePixels(ImageInput& input, Image& image, ImageRole role, const DecodeLimits& limits,
                       const FloatDepthOptions& floats) {
  std::FILE* stream = streamAtStart(input);
  if (stream == nullptr) return cantReadFromStart();
  return pictureFormatOf(stream).readPicture(input, image, role, limits, floats);
}

Status readImageFile(Image& image, const std::string& name, ImageRole role,
                     const DecodeLimits& limits) {
  ImageInput input;
  if (Status status = openImageFile(input, name); !status.ok()) return status;
  // The float options stay at their defaults here; a caller that needs others opens the input
  // itself and calls readImagePixels.
  return readImagePixels(input, image, role, limits);
}
