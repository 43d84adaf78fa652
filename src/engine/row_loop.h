#pragma once

#include <cstdint>
#include <cstdio>
#include <span>

#include "depth/depth_mapping.h"
#include "engine/key_input.h"
#include "engine/link_row.h"
#include "engine/row_plan.h"
#include "formats/output_image.h"
#include "image/image.h"
#include "patterns/pattern_types.h"
#include "support/random.h"

constexpr int32_t kRowLoopFinished = -1;     // every row was written
constexpr int32_t kRowLoopWriteFailed = -2;  // a row could not be written; the writer said why

// What the row loop reads and writes, all set up by the run driver before the loop.
struct RowLoopParts {
  const RowPlan& plan;               // the geometry of every row
  const PatternSource& pattern;      // what the pattern strips are made from
  const LinkOptions& link;           // how each row is linked
  const Image& heightImage;          // the picture, one height row per output row
  const DepthMapping& depthMapping;  // how its heights become depth values
  std::span<uint8_t> lineBuffer;     // plan.lineBufferBytes
  std::span<DepthValue> depthRow;    // plan.depthRowBytes
  std::span<uint8_t> fillRow;        // plan.fillRowBytes; empty without /NoRD
  OutputImage& outputImage;          // created, its header written
  RandomState& random;               // seeded
};

// Produces and writes every row of the output. Returns kRowLoopFinished, kRowLoopWriteFailed, or
// the index of the last picture row written when ESC was read at its progress check.
//
// Prints the start message and the progress bar on `console`, writes the focus band first when
// the plan has it above the picture, then builds each row of the height image from the top
// (pattern strip, widening, depth values, linking, averaging under /VInc, focus discs in the
// picture) and appends it. After rows 0, 8, 16, ... the bar advances and one key is polled; ESC
// stops the loop there. A finished loop completes the bar (polling once more, its key ignored).
// The loop stops at the first row that cannot be written. Allocates nothing.
int32_t runRowLoop(const RowLoopParts& parts, KeyInput& keys, std::FILE* console = stdout);

// Advances the progress bar to row / total of its 134 half cells: takes back the last cell
// printed with a backspace (code 8), prints a '#' per full cell still missing and a '|' for a
// trailing half cell; barCells counts the cells printed, the half cell included. Then polls one
// key. Returns true when that key was ESC (27).
// REQUIRES: 0 <= row <= total, total >= 1.
bool updateProgress(int32_t row, int32_t total, int32_t& barCells, KeyInput& keys,
                   std::FILE* console = stdout);
