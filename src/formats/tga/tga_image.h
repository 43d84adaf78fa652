#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// One image of a run: the height image, the pattern image or the output. Pixels are held top row
// first; see the reader for the layout of each kind.
struct TgaImage {
  FilePtr file;               // open only while an input is read, or while the output is written
  int16_t openFlag = 0;       // set when the reader starts, or by the driver for the output
  int16_t imageType = 0;      // TGA image type read (1, 2, 3), or to write (2, 3)
  int16_t greyBytes = 0;      // bytes per pixel of a grey height image kept as stored, else 0
  int32_t width = 0;          // pixels per row
  int32_t height = 0;         // rows
  int32_t rowBytes = 0;       // bytes per row of pixels (output: bytes per written row)
  int32_t depthScale = 0;     // divisor of the depth conversion
  int32_t depthOffset = 0;    // subtrahend of the depth conversion
  std::vector<uint8_t> pixels;  // rowBytes * height bytes, row 0 at the top
  std::string fileName;       // the name the file was opened under, for messages
};
