#pragma once

// Builds TGA files byte for byte for tests, and reads back the simple files the program writes.

#include <cstdint>
#include <string>
#include <vector>

struct TgaLayout {
  uint8_t idLength = 0;
  uint8_t colourMapType = 0;
  uint8_t imageType = 3;
  uint16_t colourMapFirst = 0;
  uint16_t colourMapLength = 0;
  uint8_t colourMapEntryBits = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t pixelDepth = 8;
  uint8_t descriptor = 0x20;       // top row first
  std::string imageId;             // idLength bytes are taken from here (padded with 'I')
  std::vector<uint8_t> colourMap;  // colourMapLength * 3 bytes, blue-green-red
  std::vector<uint8_t> pixels;     // as stored in the file, in the file's row order
};

// The whole file: header, image ID, colour map, pixels.
std::string buildTga(const TgaLayout& layout);

// The same file run-length coded (type + 8): each stored row on its own, as runs of equal pixels
// (two or more) and raw packets of the pixels between them, at most 128 pixels a packet. With
// acrossRows the stored rows are coded as one stream, as older writers do, so that packets run on
// from one row into the next.
TgaLayout runLengthCoded(TgaLayout layout, bool acrossRows = false);

// The same uncompressed file with each row stored from its right end, as descriptor bit 4 says.
TgaLayout storedRightToLeft(TgaLayout layout);

// A header with room for exactly the pixels it announces; the pixels count up from 1.
TgaLayout filledLayout(uint8_t imageType, uint16_t width, uint16_t height, uint8_t pixelDepth);

// An 8-bit grey top-down file from rows of grey values (all rows the same length).
std::string greyTga(const std::vector<std::vector<uint8_t>>& rows);

// A 24-bit true-colour top-down file of width x height pixels whose bytes (blue, green, red, row
// by row) are byte(i) for i = 0, 1, 2, ...
std::string trueColourTga(int width, int height, uint8_t (*byte)(int i));

// The header fields and the bytes after it, of a file the program wrote (no ID, no colour map).
struct WrittenTga {
  int imageType = 0;
  int width = 0;
  int height = 0;
  int pixelDepth = 0;
  int descriptor = 0;
  std::string data;  // everything after the 18-byte header
  bool valid = false;
  // Pixel (x, y) as blue, green, red; for grey output the three bytes are equal.
  uint8_t byteAt(int x, int y, int channel) const;
};
WrittenTga parseWrittenTga(const std::string& bytes);
