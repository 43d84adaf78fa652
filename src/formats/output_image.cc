#include "formats/output_image.h"

#include <cctype>
#include <cstdio>
#include <new>

#include "formats/tga/tga_writer.h"

namespace {

void printWriteError(const OutputImage& image) {
  std::fprintf(stderr, "ERROR: Can't write to output file '%s'.\n", image.fileName.c_str());
}

// Starts the PNG compressor on the open file; 0 or 1 as createOutputImage.
int startPngOutput(OutputImage& image) {
  std::string error;
  try {
    image.whiteRow.assign(static_cast<size_t>(image.rowBytes), 0xFF);
  } catch (const std::bad_alloc&) {
    return 1;
  }
  return startPngFile(image.png, image.file.stream(), image.width, image.height, image.trueColour,
                      error);
}

bool writeRow(OutputImage& image, const uint8_t* row) {
  if (image.format == OutputFormat::kTga) {
    return writeTgaRow(image.file.stream(), row, static_cast<size_t>(image.rowBytes));
  }
  // A PNG holds exactly the rows its header announces.
  if (image.rowsWritten >= image.height) return true;
  std::string error;
  return writePngRow(image.png, row, error) == 0;
}

}  // namespace

OutputFormat outputFormatForName(const std::string& name) {
  static const std::string kPngExtension = ".png";
  if (name.size() < kPngExtension.size()) return OutputFormat::kTga;
  const size_t start = name.size() - kPngExtension.size();
  for (size_t i = 0; i < kPngExtension.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(name[start + i])) != kPngExtension[i]) {
      return OutputFormat::kTga;
    }
  }
  return OutputFormat::kPng;
}

int createOutputImage(OutputImage& image, const std::string& name, int descriptor) {
  image.fileName = name;
  // Standard output has no name to ask for a format.
  image.format = descriptor >= 0 ? OutputFormat::kTga : outputFormatForName(name);
  image.rowsWritten = 0;
  image.writeFailed = false;
  // The header holds width and height in 16 bits: a larger (or empty) picture can't be stored.
  if (!tgaSizeFits(image.width, image.height)) {
    std::fprintf(stderr,
                 "ERROR: Can't write output file '%s': %ld x %ld pixels don't fit a TARGA image "
                 "(at most 65535 x 65535).\n",
                 name.c_str(), static_cast<long>(image.width), static_cast<long>(image.height));
    return 1;
  }
  const int opened = descriptor >= 0 ? image.file.adopt(descriptor) : image.file.open(name);
  if (opened != 0) {
    std::fprintf(stderr, "ERROR: Can't write output file '%s'.\n", name.c_str());
    return 1;
  }
  image.rowBytes = image.width * (image.trueColour ? 3 : 1);
  const bool started =
      image.format == OutputFormat::kTga
          ? writeTgaHeader(image.file.stream(), image.trueColour, image.width, image.height)
          : startPngOutput(image) == 0;
  if (!started) {
    std::fprintf(stderr, "ERROR: Can't write output file '%s'.\n", name.c_str());
    image.png.state.reset();
    image.file.discard();
    return 1;
  }
  return 0;
}

int writeOutputRow(OutputImage& image, uint8_t* window, int32_t copies) {
  if (!image.writeFailed && image.file.stream() == nullptr) return 0;
  if (!image.trueColour) {
    // Grey output keeps the blue byte of each pixel. Byte k is filled from byte 3k >= k, so
    // working from the left never overwrites a byte that is still to be read.
    const size_t width = static_cast<size_t>(image.width);
    for (size_t k = 0; k < width; ++k) window[k] = window[3 * k];
  }
  for (int32_t copy = 0; copy < copies; ++copy) {
    if (image.writeFailed || !writeRow(image, window)) {
      if (!image.writeFailed) {
        // The picture can't be whole: no part of it takes the name.
        image.png.state.reset();
        image.file.discard();
      }
      image.writeFailed = true;
      // Rows are written while the progress bar is open on standard output: end that line first,
      // so that the error stands on a line of its own on a terminal.
      std::fputs("\n", stdout);
      printWriteError(image);
      return 1;
    }
    ++image.rowsWritten;
  }
  return 0;
}

int closeOutputImage(OutputImage& image) {
  // A failed write has been reported, and the file discarded with it.
  if (image.writeFailed) return 1;
  if (image.file.stream() == nullptr) return 0;
  bool stored = true;
  if (image.format == OutputFormat::kPng) {
    std::string error;
    for (; stored && image.rowsWritten < image.height; ++image.rowsWritten) {
      stored = writePngRow(image.png, image.whiteRow.data(), error) == 0;
    }
    stored = stored && finishPngFile(image.png, error) == 0;
    image.png.state.reset();
  }
  if (!stored) image.file.discard();
  if (!stored || image.file.commit() != 0) {
    printWriteError(image);
    return 1;
  }
  return 0;
}
