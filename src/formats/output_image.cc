#include "formats/output_image.h"

#include <cstdio>

#include "formats/tga/tga_writer.h"

int createOutputImage(OutputImage& image, const std::string& name) {
  image.fileName = name;
  // The header holds width and height in 16 bits: a larger (or empty) picture can't be stored.
  if (!tgaSizeFits(image.width, image.height)) {
    std::fprintf(stderr,
                 "ERROR: Can't write output file '%s': %ld x %ld pixels don't fit a TARGA image "
                 "(at most 65535 x 65535).\n",
                 name.c_str(), static_cast<long>(image.width), static_cast<long>(image.height));
    return 1;
  }
  image.file.reset(std::fopen(name.c_str(), "wb"));
  if (!image.file) {
    std::fprintf(stderr, "ERROR: Can't write output file '%s'.\n", name.c_str());
    return 1;
  }
  if (!writeTgaHeader(image.file.get(), image.trueColour, image.width, image.height)) {
    std::fprintf(stderr, "ERROR: Can't write output file '%s'.\n", name.c_str());
    image.file.reset();
    return 1;
  }
  image.rowBytes = image.width * (image.trueColour ? 3 : 1);
  return 0;
}

int writeOutputRow(OutputImage& image, uint8_t* window, int32_t copies) {
  if (!image.file) return 0;
  if (!image.trueColour) {
    // Grey output keeps the blue byte of each pixel. Byte k is filled from byte 3k >= k, so
    // working from the left never overwrites a byte that is still to be read.
    const size_t width = static_cast<size_t>(image.width);
    for (size_t k = 0; k < width; ++k) window[k] = window[3 * k];
  }
  const size_t rowBytes = static_cast<size_t>(image.rowBytes);
  for (int32_t copy = 0; copy < copies; ++copy) {
    if (!writeTgaRow(image.file.get(), window, rowBytes)) {
      // Rows are written while the progress bar is open on standard output: end that line first,
      // so that the error stands on a line of its own on a terminal.
      std::fputs("\n", stdout);
      std::fprintf(stderr, "ERROR: Can't write to output file '%s'.\n", image.fileName.c_str());
      return 1;
    }
  }
  return 0;
}

int closeOutputImage(OutputImage& image) {
  if (!image.file) return 0;
  const int closed = std::fclose(image.file.release());
  if (closed != 0) {
    std::fprintf(stderr, "ERROR: Can't write to output file '%s'.\n", image.fileName.c_str());
    return 1;
  }
  return 0;
}
