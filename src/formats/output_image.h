#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/output_formats.h"
#include "formats/picture_writer.h"
#include "support/output_file.h"
#include "support/status.h"

// The file's bytes go to it in blocks of this size that end at file offsets divisible by it: one
// write per block, each filling whole pages of the file.
constexpr size_t kOutputBlockBytes = size_t{1} << 20;

// The output picture while it is written: open from its header to its last row.
struct OutputImage {
  bool trueColour = false;     // 3 bytes per pixel (blue, green, red) instead of 1 grey byte
  int32_t width = 0;           // pixels per row
  int32_t height = 0;          // rows
  int32_t rowBytes = 0;        // bytes per written row, set by createOutputImage
  std::string fileName;        // the name the file was created under, for messages
  OutputFile file;             // open from createOutputImage to closeOutputImage
  std::vector<uint8_t> block;  // the file's bytes not yet written, from file offset blockStart on
  size_t blockUsed = 0;        // bytes of the block filled
  uint64_t blockStart = 0;     // file offset of block[0]
  std::unique_ptr<PictureWriter> writer;  // the format's, chosen by createOutputImage
  int32_t rowsWritten = 0;                // rows appended so far, copies counted
  Status failure;                 // the write that failed, if one did: nothing more is written
  std::vector<uint8_t> whiteRow;  // for a format that needs every row: the row never made
};

// Nothing here prints: a failure comes back with the message that the program reports.

// Creates the output file for trueColour, width and height in the format `chosen`, or when that
// is null the one its name asks for (see output_formats.h), and writes its header, then sets
// rowBytes. Every format holds the same
// pixels: 8-bit grey, or 8-bit colour. A regular file is written beside its name and takes it
// only when closeOutputImage succeeds (see OutputFile). With `descriptor` 0 or more the picture
// goes to that open descriptor instead (standard output), which is taken over, in the default
// format unless one is chosen, and `name` is for messages only. Fails with "Can't write output
// file '<name>'." when the file can't be created or its header can't be written, with that and
// the size when the size does not fit the format (1 to its maxDimension each way), with that and
// the writer's reason when its format can't hold the picture (colour in a PGM file), and with
// kNoMemoryMessage when the memory for its block is not there.
Status createOutputImage(OutputImage& image, const std::string& name, int descriptor = -1,
                         const OutputFormat* chosen = nullptr);

// Grey output keeps the blue byte of each of `width` blue-green-red pixels: grey[k] = bgr[3k].
// grey may be bgr itself (the row reduced in place), or must not overlap it.
void packGreyRow(const uint8_t* bgr, size_t width, uint8_t* grey);

// Appends one row `copies` times from `window`, the image.width pixels (3 bytes each, blue, green,
// red) that make up the written row; grey output is packed in place with packGreyRow. Writes
// nothing while the file is not open. Fails with "Can't write to output file '<name>'." when a
// write failed; the file is then discarded (an earlier file of the name stays as it was) and
// nothing more is written: every later call but abandonOutputImage fails the same way again, so
// that whoever met the failure first reports it, once. REQUIRES: window holds image.width pixels
// of 3 bytes.
Status writeOutputRow(OutputImage& image, uint8_t* window, int32_t copies);

// Appends one row already in the file's pixel layout: rowBytes bytes, grey bytes or blue, green,
// red pixels. The file's bytes reach it a block at a time, so a failed write is seen, and fails
// as in writeOutputRow, when the block that holds the row is written: up to a block later. A
// format that needs every row drops the rows past the height.
Status writePackedRow(OutputImage& image, const uint8_t* row);

// Sends the rows written so far on to the file, as far as the format can before its end (all of
// them, unless it compresses them). Fails as writeOutputRow does.
Status flushOutputImage(OutputImage& image);

// Ends the writing without keeping the picture, for a run that failed otherwise than in writing:
// the file is discarded and an earlier file of the name stays as it was; closeOutputImage then
// does nothing more and succeeds.
void abandonOutputImage(OutputImage& image);

// Closes the output file after the last row. A picture in a format that needs every row, whose
// rows stopped early (the user pressed ESC), gets white rows for the ones never made, so that it
// is a whole picture; any other ends after the rows written. The finished file then takes its
// name. Fails with "Can't write to output file '<name>'." when the rows could not all be stored,
// and an earlier file of the name then stays as it was; after a failed row write, with that
// failure again.
Status closeOutputImage(OutputImage& image);
