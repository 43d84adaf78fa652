#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/png/png_writer.h"
#include "support/output_file.h"

// The file format of the output: PNG for a name that ends in ".png" in any case, TGA otherwise.
enum class OutputFormat : uint8_t { kTga, kPng };

OutputFormat outputFormatForName(const std::string& name);

// A TGA file's rows go to the file in blocks of this size that end at file offsets divisible by
// it: one write per block, each filling whole pages of the file. A PNG file goes through a stdio
// buffer of this size.
constexpr size_t kOutputBlockBytes = size_t{1} << 20;

// The output picture while it is written: open from its header to its last row.
struct OutputImage {
  // A TGA's bytes not yet written, from file offset blockStart on; a PNG's stdio buffer. Declared
  // before `file`, so that the file is closed before its buffer goes.
  std::vector<uint8_t> block;
  size_t blockUsed = 0;     // bytes of a TGA's block filled
  uint64_t blockStart = 0;  // file offset of block[0]
  OutputFile file;          // open from createOutputImage to closeOutputImage
  bool trueColour = false;  // 3 bytes per pixel (blue, green, red) instead of 1 grey byte
  int32_t width = 0;        // pixels per row
  int32_t height = 0;       // rows
  int32_t rowBytes = 0;     // bytes per written row, set by createOutputImage
  std::string fileName;     // the name the file was created under, for messages
  OutputFormat format = OutputFormat::kTga;  // set from the name by createOutputImage
  int32_t rowsWritten = 0;                   // rows appended so far, copies counted
  bool writeFailed = false;                  // a write failed: nothing more is written
  PngWriter png;                             // the compressor of a PNG file
  std::vector<uint8_t> whiteRow;  // for a PNG: the row that stands in for rows never made
};

// Creates the output file for trueColour, width and height in the format its name asks for, and
// writes its header, then sets rowBytes. A PNG holds the same pixels as the TGA would: 8-bit grey
// where the TGA is grey, 8-bit RGB otherwise. A regular file is written beside its name and takes
// it only when closeOutputImage succeeds (see OutputFile). With `descriptor` 0 or more the picture
// goes to that open descriptor instead (standard output), which is taken over, always as TGA, and
// `name` is for messages only. Returns 0, or 1 after printing an "ERROR: " line when the file
// can't be created, its header can't be written, the size does not fit the file's header (1 to
// 65535 each way), or the memory for its block is not there.
int createOutputImage(OutputImage& image, const std::string& name, int descriptor = -1);

// Grey output keeps the blue byte of each of `width` blue-green-red pixels: grey[k] = bgr[3k].
// grey may be bgr itself (the row reduced in place), or must not overlap it.
void packGreyRow(const uint8_t* bgr, size_t width, uint8_t* grey);

// Appends one row `copies` times from `window`, the image.width pixels (3 bytes each, blue, green,
// red) that make up the written row; grey output is packed in place with packGreyRow. Writes
// nothing while the file is not open. Returns 0, or 1 after printing an "ERROR: " line naming the
// file when a write failed; the file is then discarded (an earlier file of the name stays as it
// was) and nothing more is written. REQUIRES: window holds image.width pixels of 3 bytes.
int writeOutputRow(OutputImage& image, uint8_t* window, int32_t copies);

// Appends one row already in the file's pixel layout: rowBytes bytes, grey bytes or blue, green,
// red pixels. A TGA's rows reach the file a block at a time, so a failed write is seen, and
// reported as by writeOutputRow, when the block that holds the row is written: up to a block
// later. A record whose file was not opened by createOutputImage has no block, and its rows are
// written at once.
int writePackedRow(OutputImage& image, const uint8_t* row);

// Writes what a TGA's block holds. Returns 0, or 1 after printing the error as writeOutputRow
// does (nothing more after a write that failed before).
int flushOutputImage(OutputImage& image);

// Ends the writing without keeping the picture, for a run that failed otherwise than in writing:
// the file is discarded and an earlier file of the name stays as it was; closeOutputImage then
// does nothing more and says nothing.
void abandonOutputImage(OutputImage& image);

// Closes the output file after the last row. A PNG whose rows stopped early (the user pressed
// ESC) gets white rows for the ones never made, so that it is a whole picture; a TGA ends after
// the rows written. The finished file then takes its name. Returns 0, or 1 after printing an
// "ERROR: " line when the rows could not all be stored (nothing more is printed after a failed
// row write); an earlier file of the name then stays as it was.
int closeOutputImage(OutputImage& image);
