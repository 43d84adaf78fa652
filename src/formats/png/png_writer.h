#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

struct PngWriteState;

// A PNG file written row by row as the rows are made: startPngFile, writePngRow once per row
// from the top, then finishPngFile. The picture is 8-bit grey (one byte per pixel) or 8-bit RGB
// taken from rows of blue, green, red. Nothing but IHDR, IDAT and IEND is written.
struct PngWriter {
  // libpng's structures. The deleter comes with the state from startPngFile, so that a record
  // holding a writer can be destroyed where libpng is not linked.
  std::unique_ptr<PngWriteState, void (*)(PngWriteState*)> state{nullptr, nullptr};
};

// The compression settings, chosen by measurement on 8000 x 6000 stereograms (random dots, coloured
// dots, discs): zlib level 2, the default strategy and no row filter wrote as fast as storing the
// rows uncompressed, in 2 to 3 per cent of their size. A stereogram repeats itself at the pattern
// width, which deflate's matches find without a filter; filters, higher levels and libpng's
// defaults took up to five times as long, the run-length and Huffman-only strategies three to
// four times as long for files six to twenty times larger.
constexpr int kPngCompressionLevel = 2;

// Writes the PNG signature and header of a picture of width x height pixels to `file`.
// Returns 0, or 1 with `error` saying why. REQUIRES: 1 <= width, height <= 2^31 - 1.
int startPngFile(PngWriter& writer, std::FILE* file, int32_t width, int32_t height, bool trueColour,
                 std::string& error);

// Compresses one row: `width` grey bytes, or `width` pixels of blue, green, red. Returns 0, or 1
// with `error` saying why (the file could not be written). REQUIRES: a started writer with rows
// left.
int writePngRow(PngWriter& writer, const uint8_t* row, std::string& error);

// Writes the end of the file and flushes it. Returns 0, or 1 with `error` saying why.
// REQUIRES: every row has been written.
int finishPngFile(PngWriter& writer, std::string& error);
