#include "reveal/reveal_files.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "formats/image_file.h"
#include "formats/output_image.h"
#include "support/output_name.h"

Status readStereogram(Image& picture, const std::string& name) {
  ImageInput input;
  if (Status opened = openImageFile(input, name); !opened.ok()) return opened;
  // The readers give a stereogram as blue-green-red pixels, whatever the file holds.
  return readImagePixels(input, picture, ImageRole::kStereogram);
}

PictureWritten writePicture(const Image& picture, const std::string& name, std::FILE* out) {
  OutputImage output;
  output.trueColour = picture.layout == PixelLayout::kBgr;
  output.width = picture.width;
  output.height = picture.height;
  const bool toOut = namesStandardOutput(name);
  if (toOut) std::fflush(out);
  Status created =
      createOutputImage(output, toOut ? "standard output" : name, toOut ? fileno(out) : -1);
  if (!created.ok()) return PictureWritten{std::move(created), false};
  // The writer takes rows of blue-green-red pixels and keeps one byte of each for grey output.
  std::vector<uint8_t> row(3 * static_cast<size_t>(picture.width));
  for (int32_t y = 0; y < picture.height; ++y) {
    const uint8_t* pixels = imageRow(picture, y);
    if (output.trueColour) {
      std::copy(pixels, pixels + row.size(), row.begin());
    } else {
      for (size_t x = 0; x < static_cast<size_t>(picture.width); ++x) row[3 * x] = pixels[x];
    }
    Status written = writeOutputRow(output, row.data(), 1);
    if (!written.ok()) return PictureWritten{std::move(written), true};
  }
  return PictureWritten{closeOutputImage(output), false};
}
