/*
 * Reads a stereogram through the project's image readers and writes pictures a row at a time. The
 * overload for a whole Image wraps it in a PictureRows whose callback copies rows, then passes
 * that to the row-wise overload, which alone opens, fills and closes the output.
 */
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

PictureWritten writePicture(const PictureRows& rows, const std::string& name, std::FILE* out) {
  OutputImage output;
  output.trueColour = rows.trueColour;
  output.width = rows.width;
  output.height = rows.height;
  const bool toOut = namesStandardOutput(name);
  // Text still buffered in `out` must go first: the picture is written through the bare
  // descriptor, so a later flush would land among its bytes.
  if (toOut) std::fflush(out);
  Status created =
      createOutputImage(output, toOut ? "standard output" : name, toOut ? fileno(out) : -1);
  if (!created.ok()) return PictureWritten{std::move(created), false};
  std::vector<uint8_t> row(static_cast<size_t>(output.rowBytes));
  for (int32_t y = 0; y < rows.height; ++y) {
    rows.fillRow(y, row.data());
    Status written = writePackedRow(output, row.data());
    if (!written.ok()) return PictureWritten{std::move(written), true};
  }
  return PictureWritten{closeOutputImage(output), false};
}

PictureWritten writePicture(const Image& picture, const std::string& name, std::FILE* out) {
  PictureRows rows;
  rows.width = picture.width;
  rows.height = picture.height;
  rows.trueColour = picture.layout == PixelLayout::kBgr;
  rows.fillRow = [&picture](int32_t y, uint8_t* row) {
    const uint8_t* pixels = imageRow(picture, y);
    // Copies into a buffer of output.rowBytes, so picture.rowBytes must not be larger than that.
    std::copy(pixels, pixels + picture.rowBytes, row);
  };
  return writePicture(rows, name, out);
}
